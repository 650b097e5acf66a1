#!/usr/bin/env bash
# Screenshots of the capture tool with a few annotations: scripts/shots-capture.sh [OUT_DIR]
# (default docs/screenshots), in English and Chinese, under Xvfb on a laptop's 1366x768 screen
# inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan capture_screenshot
mkdir -p "$out"
for lang in en zh; do
    home="$(mktemp -d)"
    ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" xvfb-run -a -s '-screen 0 1366x768x24' \
        "$here/build/asan/tests/capture/capture_screenshot" --home "$home" --lang "$lang" --out "$out/capture-$lang.png"
    rm -rf "$home"
    echo "wrote $out/capture-$lang.png"
done
