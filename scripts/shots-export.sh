#!/usr/bin/env bash
# Screenshots of the export: scripts/shots-export.sh [OUT_DIR] (default docs/screenshots), in English
# and Chinese, under Xvfb on a laptop's 1366x768 screen inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan qm_export_shots
for lang in en zh; do
    ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
        xvfb-run -a -s '-screen 0 1366x768x24' "$here/build/asan/tests/export/qm_export_shots" "$out" "$lang"
done
