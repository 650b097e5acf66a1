#!/usr/bin/env bash
# Screenshots of the photo browsers (a camera's and the patients', thumbnails and details, and the
# patient browser narrowed to one tooth): scripts/shots-browsers.sh [OUT_DIR] (default
# docs/screenshots), in English and Chinese, under Xvfb inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan test_image_browsers
mkdir -p "$out"
QM_SCREENSHOT_DIR="$out" ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
    xvfb-run -a -s '-screen 0 1366x768x24' "$here/build/asan/tests/images/test_image_browsers" \
    --gtest_filter=BrowserTest.Screenshots
