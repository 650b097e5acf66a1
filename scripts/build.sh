#!/usr/bin/env bash
# Configures (once) and builds one build folder: scripts/build.sh asan|release [ninja targets...]
# Builds on this machine take turns through a lock, so two never compete for the cores.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-asan}"; shift || true
dir="$here/build/$kind"
case "$kind" in
    asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_SHARED=ON) ;;
    release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=OFF) ;;
    fuzz) flags=(-DCMAKE_BUILD_TYPE=Debug -DQM_BUILD_FUZZ=ON -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF
                 -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "unknown build kind: $kind (asan, release, fuzz)" >&2; exit 2 ;;
esac
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Work trees of one repository share cached objects: the build folder's own path is left out of the key.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
lock="${QM_BUILD_LOCK:-/tmp/quillmark-build.lock}"
(
    flock 9
    # Configuring again is quick and keeps an older build folder on this kind's flags.
    cmake -S "$here" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
    cmake --build "$dir" -- "$@"
) 9>"$lock"
