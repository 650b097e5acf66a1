#!/usr/bin/env bash
# The whole test suite: install what is missing, build with AddressSanitizer and
# UndefinedBehaviorSanitizer, run every test through ctest inside a loopback-only network namespace,
# then build and check the Debian package (scripts/check-package.sh). Arguments go to ctest; the package
# step runs when none are given, or as QM_TEST_PACKAGE=1|0 says.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" asan
cd "$here/build/asan"
export QT_QPA_PLATFORM=offscreen
jobs="${QM_TEST_JOBS:-2}"
status=0
"$here/scripts/netns.sh" ctest --output-on-failure -j "$jobs" --timeout 300 "$@" || status=$?
package="${QM_TEST_PACKAGE:-$([ $# -eq 0 ] && echo 1 || echo 0)}"
if [ "$package" = 1 ]; then
    "$here/scripts/check-package.sh" || status=1
fi
exit "$status"
