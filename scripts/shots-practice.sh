#!/usr/bin/env bash
# Screenshots of a practice of several PCs: scripts/shots-practice.sh [OUT_DIR] (default docs/screenshots),
# the system page's Practice box and the status bar with the practice server away, in English and
# Chinese, under Xvfb on a 1366x768 screen inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan qm_practice_shots
for lang in en zh; do
    ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
        xvfb-run -a -s '-screen 0 1366x768x24' "$here/build/asan/tests/app/qm_practice_shots" "$out" "$lang"
done
