#!/usr/bin/env bash
# Starts Quillmark: installs what is missing, builds, and runs the main window when a display is
# available, the headless service otherwise. Extra arguments go to the program (--help lists them).
# QUILLMARK_SANDBOX=1 runs it inside a loopback-only network namespace (demos with the simulator).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" release quillmark >/dev/null
exe="$here/build/release/src/quillmark"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    case " ${args[*]:-} " in *" --headless "*) ;; *) args=(--headless "${args[@]}") ;; esac
fi
if [ "${QUILLMARK_SANDBOX:-0}" = 1 ]; then
    exec "$here/scripts/netns.sh" "$exe" "${args[@]}"
fi
exec "$exe" "${args[@]}"
