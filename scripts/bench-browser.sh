#!/usr/bin/env bash
# Photo browser benchmark: scripts/bench-browser.sh [photos (500)] [folder photos (10000)]
# Builds the release benchmark and runs it inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh" release bench_browser
# Measures while holding the build lock, so no build on this machine competes for the cores.
exec flock "${QM_BUILD_LOCK:-/tmp/quillmark-build.lock}" env QT_QPA_PLATFORM=offscreen \
    "$here/scripts/netns.sh" "$here/build/release/bench/images/bench_browser" "$@"
