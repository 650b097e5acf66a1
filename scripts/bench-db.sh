#!/usr/bin/env bash
# Patient table benchmark: scripts/bench-db.sh [rows (100000)] [runs of the large reads (9)]
# Builds the release benchmark and runs it inside the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 command-line tool (package sqlite3)" >&2; exit 2; }
"$here/scripts/build.sh" release BenchPatientTable
# Measures outside the build lock: holding it would keep every build on this machine waiting
# for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
exec "$here/scripts/netns.sh" "$here/build/release/bench/db/BenchPatientTable" "$@"
