#!/usr/bin/env bash
# Photo browser and viewer benchmark: scripts/bench-browser.sh [photos (2000)] [folder photos (10000)]
# Builds the release benchmarks and runs them inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh" release bench_browser bench_viewer
# Measures outside the build lock: holding it would keep every build on this machine waiting
# for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
run() {
    env QT_QPA_PLATFORM=offscreen "$here/scripts/netns.sh" "$@"
}
run "$here/build/release/bench/images/bench_browser" "$@"
run "$here/build/release/bench/viewer/bench_viewer"
