#!/usr/bin/env bash
# Runs a command inside a private network namespace that has only loopback, so nothing the
# program, its tests or its demos send can leave this machine. Falls back to running it as it is
# (with a warning) where no namespace can be made.
set -euo pipefail
inner='ip link set lo up 2>/dev/null || true; exec "$@"'
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n sh -c "$inner" sh "$@"
elif unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "$inner" sh "$@"
fi
echo "warning: no private network namespace available; running on the host network" >&2
exec "$@"
