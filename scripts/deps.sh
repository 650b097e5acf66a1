#!/usr/bin/env bash
# Installs the Debian packages Quillmark needs to build, test and run, when any is missing.
# As root it runs apt-get; otherwise it prints the one command to run and fails.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config clang
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6sql6-sqlite qt6-svg-dev
    libzint-dev libsodium-dev libsqlite3-dev libssl-dev libgtest-dev libgmock-dev qt6-translations-l10n
    libdcmtk-dev libzip-dev postgresql libqt6sql6-psql
    xvfb xauth fonts-noto-cjk fonts-dejavu-core iproute2 curl sqlite3 zbar-tools
    dcmtk dicom3tools poppler-utils unzip
    file help2man librsvg2-bin lintian desktop-file-utils appstream
)
# Benchmarks: the peer servers and tools (nginx; wrk and ab as independent clients; rsync).
[ "${QM_WITH_BENCH_TOOLS:-0}" = 1 ] && PACKAGES+=(nginx-light wrk apache2-utils rsync)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "Quillmark needs these Debian packages. Run, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
