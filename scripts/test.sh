#!/usr/bin/env bash
# The whole test suite: install what is missing, build with AddressSanitizer and
# UndefinedBehaviorSanitizer, run every test through ctest inside a loopback-only network namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" asan
cd "$here/build/asan"
export QT_QPA_PLATFORM=offscreen
jobs="${QM_TEST_JOBS:-2}"
exec "$here/scripts/netns.sh" ctest --output-on-failure -j "$jobs" --timeout 300 "$@"
