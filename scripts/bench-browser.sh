#!/usr/bin/env bash
# Photo browser and viewer benchmark: scripts/bench-browser.sh [photos (2000)] [folder photos (10000)]
# Builds the release benchmarks and runs them inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh" release bench_browser bench_viewer
# Measures while holding the build lock, so no build on this machine competes for the cores.
run() {
    flock "${QM_BUILD_LOCK:-/tmp/quillmark-build.lock}" env QT_QPA_PLATFORM=offscreen "$here/scripts/netns.sh" "$@"
}
run "$here/build/release/bench/images/bench_browser" "$@"
run "$here/build/release/bench/viewer/bench_viewer"
