#!/usr/bin/env bash
# Screenshots of the viewer, the compare window and the tooth chart: scripts/shots-viewer.sh [OUT_DIR]
# (default docs/screenshots), in English and Chinese, under Xvfb inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan qm_viewer_shots
for lang in en zh; do
    ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
        xvfb-run -a -s '-screen 0 1280x800x24' "$here/build/asan/tests/viewer/qm_viewer_shots" "$out" "$lang"
done
