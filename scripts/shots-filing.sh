#!/usr/bin/env bash
# Screenshots of filing photos: the camera page with each camera's patient, the notice of an
# arriving photo, the move dialog, the trash, the unfiled photos, the notice after a delete, a day's
# menu and its deletion, the record's cameras with a photo taken off, a viewer whose photo went:
# scripts/shots-filing.sh [OUT_DIR] (default docs/screenshots), in English and Chinese, under Xvfb
# on a 1366x768 screen inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/screenshots}")"
"$here/scripts/build.sh" asan quillmark_gui test_image_browsers test_device_views
mkdir -p "$out"
QM_SCREENSHOT_DIR="$out" ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
    xvfb-run -a -s '-screen 0 1366x768x24' "$here/build/asan/tests/images/test_image_browsers" \
    --gtest_filter=BrowserTest.FilingScreenshots
QM_SCREENSHOT_DIR="$out" ASAN_OPTIONS=detect_leaks=0 "$here/scripts/netns.sh" \
    xvfb-run -a -s '-screen 0 1366x768x24' "$here/build/asan/tests/device/test_device_views" \
    --gtest_filter=MainWindowWithCameras.ScreenshotsOfTheDeviceList
