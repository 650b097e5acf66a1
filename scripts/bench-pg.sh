#!/usr/bin/env bash
# Practice server benchmark: scripts/bench-pg.sh [patients (100000)]
# Builds the release benchmark, then runs it (outside the build lock) inside the loopback-only
# namespace; it starts its own PostgreSQL server in a temporary folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh" release BenchPractice
exec "$here/scripts/netns.sh" "$here/build/release/bench/db/BenchPractice" "$@"
