#!/usr/bin/env bash
# Makes the Debian package: builds the two programs and the package files in the release folder,
# then CPack writes build/release/package/quillmark_<version>_<arch>.deb and this prints its path.
# Install it with: sudo apt install ./build/release/package/quillmark_*.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" release quillmark quillmark-simulator quillmark_package_files >/dev/null
cd "$here/build/release"
rm -f package/quillmark_*.deb
if ! log="$(cpack -G DEB 2>&1)"; then
    echo "$log" >&2
    exit 1
fi
ls "$here"/build/release/package/quillmark_*.deb
