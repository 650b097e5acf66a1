#!/usr/bin/env bash
# Patient page benchmark: scripts/bench-patients.sh [patients (100000)] [runs (9)]
# Builds the release benchmark and runs it inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 command-line tool (package sqlite3)" >&2; exit 2; }
"$here/scripts/build.sh" release BenchPatientList
# Measures outside the build lock: holding it would keep every build on this machine waiting
# for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
exec "$here/scripts/netns.sh" env QT_QPA_PLATFORM=offscreen "$here/build/release/bench/patients/BenchPatientList" "$@"
