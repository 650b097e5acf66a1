#!/usr/bin/env bash
# Builds the Debian package and checks it: the files it holds, its control fields, lintian, the desktop
# entry, the AppStream metadata and the icon sizes; then installs it with apt, runs
# /usr/bin/quillmark --version without a display, starts it headless on a new user's data folder and
# removes the package again.
# The install step needs root; it is skipped (with a note) when a quillmark package is already installed,
# so a real installation on this machine is never replaced or removed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
started=$SECONDS
deb="$("$here/scripts/package.sh" | tail -n 1)"
built=$SECONDS
version="$(dpkg-deb -f "$deb" Version)"
failures=0
fail() { echo "package check FAILED: $*" >&2; failures=$((failures + 1)); }

work="$(mktemp -d)"
installed=0
cleanup() {
    if [ "$installed" = 1 ]; then
        apt-get purge -y -qq -o DPkg::Lock::Timeout=120 quillmark >/dev/null || echo "could not remove quillmark" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The files a desktop installation needs.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/files"
expected=(
    ./usr/bin/quillmark ./usr/bin/quillmark-simulator
    ./usr/share/applications/quillmark.desktop
    ./usr/share/metainfo/org.quillmark.quillmark.metainfo.xml
    ./usr/share/man/man1/quillmark.1.gz ./usr/share/man/man1/quillmark-simulator.1.gz
    ./usr/share/doc/quillmark/copyright ./usr/share/doc/quillmark/changelog.gz
    ./usr/share/icons/hicolor/scalable/apps/quillmark.svg
)
sizes=(16 22 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png"); done
for file in "${expected[@]}"; do
    grep -qxF "$file" "$work/files" || fail "$file is not in the package"
done

# Version from the project; Depends computed by dpkg-shlibdeps plus the SQLite plug-in.
project_version="$(sed -n 's/^project(Quillmark VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ "$version" = "$project_version" ] || fail "package version $version, project version $project_version"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6core6 libqt6widgets6 libqt6sql6-sqlite libqt6svg6 libsodium23 libsqlite3-0; do
    [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib: $depends"
done

# Qt's own buttons and dialogs in Chinese come from Qt's translations; Chinese texts need a CJK font.
recommends="$(dpkg-deb -f "$deb" Recommends)"
for package in qt6-translations-l10n fonts-noto-cjk; do
    [[ ", $recommends," == *", $package"[\ ,]* ]] || fail "Recommends lacks $package: $recommends"
done

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian reports errors"; }

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/quillmark.desktop" || fail "desktop entry is not valid"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.quillmark.quillmark.metainfo.xml" \
    >"$work/appstream" 2>&1 || { cat "$work/appstream" >&2; fail "AppStream metadata is not valid"; }
# The man pages: the first login and the ports a firewall must pass; no command that is not installed.
man_quillmark="$(zcat "$work/root/usr/share/man/man1/quillmark.1.gz")"
man_simulator="$(zcat "$work/root/usr/share/man/man1/quillmark-simulator.1.gz")"
for words in "FIRST LOGIN" "Admin" "FIREWALL" "21600"; do
    [[ "$man_quillmark" == *"$words"* ]] || fail "quillmark(1) does not say $words"
done
for page in "$man_quillmark" "$man_simulator"; do
    [[ "$page" != *"scripts/"* ]] || fail "a man page names a script that is not installed"
done
for size in "${sizes[@]}"; do
    file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png" |
        grep -q "PNG image data, $size x $size," || fail "the ${size}x${size} icon has another size"
done

# Install, run from /usr/bin without a display, remove.
if [ "$(id -u)" -ne 0 ]; then
    echo "package check: not root, install step skipped"
elif dpkg-query -W -f='${Status}' quillmark 2>/dev/null | grep -q "install ok installed"; then
    echo "package check: a quillmark package is already installed here, install step skipped"
else
    # Work trees on one machine take turns: one installs, checks and removes at a time.
    exec 9>/tmp/quillmark-package-install.lock
    flock 9
    installed=1
    if ! apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt" 2>&1; then
        cat "$work/apt" >&2
        fail "apt-get install $deb"
    else
        out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$here/scripts/netns.sh" /usr/bin/quillmark --version 2>&1)" || true
        [ "$out" = "Quillmark $version" ] || fail "/usr/bin/quillmark --version printed '$out'"
        echo "package check: installed; /usr/bin/quillmark --version without a display: $out"
        env -u DISPLAY -u WAYLAND_DISPLAY "$here/scripts/netns.sh" /usr/bin/quillmark-simulator --help >/dev/null ||
            fail "/usr/bin/quillmark-simulator --help"
        # A user's first run: the data folder is that user's own, and the database opens (SQLite plug-in).
        mkdir "$work/home"
        data="$work/home/.local/share/Quillmark/Quillmark"
        env -u DISPLAY -u WAYLAND_DISPLAY -u QUILLMARK_HOME -u XDG_DATA_HOME HOME="$work/home" \
            "$here/scripts/netns.sh" /usr/bin/quillmark --headless >"$work/headless" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            grep -q "data folder" "$work/headless" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -INT "$pid" 2>/dev/null || true
        wait "$pid" || true
        if ! grep -qF "data folder $data" "$work/headless" || [ ! -s "$data/appinfo.adb" ]; then
            cat "$work/headless" >&2
            fail "/usr/bin/quillmark --headless did not start on the user's data folder $data"
        else
            echo "package check: a new user's first run: $(grep -m1 "data folder" "$work/headless")"
        fi
    fi
    installed=0
    apt-get purge -y -qq -o DPkg::Lock::Timeout=120 quillmark >"$work/apt" 2>&1 || { cat "$work/apt" >&2; fail "removing"; }
    ! dpkg-query -W -f='${Status}' quillmark 2>/dev/null | grep -q "install ok installed" || fail "still installed"
    flock -u 9
fi

echo "package check: $deb: $((built - started)) s to build (with waiting for the build lock), $((SECONDS - built)) s to check"
[ "$failures" -eq 0 ]
