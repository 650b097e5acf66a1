#!/usr/bin/env bash
# Quillmark without a window, with simulated cameras, both inside one loopback-only network namespace.
# Arguments go to the simulator (see quillmark-simulator --help); Ctrl-C stops both.
#   scripts/demo-cameras.sh --cameras 2 --busy 1 --photos 3
# The data folder is a fresh temporary one unless QUILLMARK_DEMO_HOME names one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${QM_DEMO_BUILD:-release}"
"$here/scripts/build.sh" "$kind" quillmark quillmark-simulator >/dev/null
home="${QUILLMARK_DEMO_HOME:-$(mktemp -d -t quillmark-demo.XXXXXX)}"
echo "data folder: $home" >&2
inner='sim="$1"; qm="$2"; home="$3"; shift 3
"$sim" "$@" &
simpid=$!
trap "kill $simpid 2>/dev/null || true" EXIT
sleep 0.5
"$qm" --headless --home "$home" --search-interval 20'
exec "$here/scripts/netns.sh" bash -c "$inner" bash "$here/build/$kind/tools/simulator/quillmark-simulator" \
    "$here/build/$kind/src/quillmark" "$home" "$@"
