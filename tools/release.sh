#!/usr/bin/env bash
# release.sh OUT [CMAKE_OPTION...]: builds the release in a fresh build folder of its own and
# writes into OUT (absent or empty) what is published: Tarnwell.exe and Tarnwell Setup.exe,
# stripped, with their symbols beside them in .debug files that the programs name, the Linux
# package tarnwell_<version>_amd64.deb, the GNOME Shell extension's zips for
# extensions.gnome.org, and the update site, OUT/site/downloads/. Options go to CMake, e.g. -DTARNWELL_SITE=host. With
# TARNWELL_SIGN_CERT and TARNWELL_SIGN_KEY (PEM files; TARNWELL_SIGN_TIMESTAMP, a time-stamp
# server, optional) both programs are signed, the overlay program before Setup embeds it.
# TARNWELL_JOBS limits the build's parallel jobs.
set -euo pipefail

if [ $# -lt 1 ] || [ -z "$1" ]; then
    echo "usage: tools/release.sh OUT [CMAKE_OPTION...]" >&2
    exit 2
fi
out=$(realpath -m "$1")
shift
cd "$(dirname "$0")/.."

if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
    echo "release.sh: $out is not empty" >&2
    exit 1
fi
tools/install-deps.sh
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "release.sh: warning: the tree has changes that are not committed" >&2
fi

build=$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-release.XXXXXX")
trap 'rm -rf "$build"' EXIT
signing=()
if [ -n "${TARNWELL_SIGN_CERT:-}" ] || [ -n "${TARNWELL_SIGN_KEY:-}" ]; then
    signing=(-DTARNWELL_SIGN=ON)
fi
cmake --preset release -B "$build" "${signing[@]}" "$@" >/dev/null
cmake --build "$build" -j "${TARNWELL_JOBS:-$(nproc)}"

# The Linux package from a native build of its own, with the same options. The source and
# build folders are mapped to fixed names, and the files carry the time of the changelog's
# latest entry, as Debian's own builds do: two releases of one tree give the same package.
linux=$build/linux
cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$PWD=/tarnwell -ffile-prefix-map=$linux=/tarnwell/build" "$@" >/dev/null
cmake --build "$linux" -j "${TARNWELL_JOBS:-$(nproc)}" --target tarnwell package-files gnome-extension-43 gnome-extension-45
epoch=$(dpkg-parsechangelog -l linux/package/changelog -S Timestamp)
(cd "$linux" && SOURCE_DATE_EPOCH=$epoch cpack -B "$linux/package" >/dev/null)
package=$(ls "$linux"/package/tarnwell_*_amd64.deb)

mkdir -p "$out"
cp "$build"/published/* "$package" "$out"/
# The GNOME Shell extension as extensions.gnome.org takes it, for GNOME 43-44 and for 45 on.
cp "$linux"/linux/gnome/*.shell-extension.zip "$out"/
# The update site offers what is published for download.
build_number=$(sed -n 's/^#define TARNWELL_BUILD_NUMBER //p' "$build/generated/version.h")
cmake -DBUILD_NUMBER="$build_number" -DSITE="$out/site" -P release/site.cmake -- "$out/Tarnwell Setup.exe" \
    "$out/$(basename "$package")"
(cd "$out/site/downloads" && sha256sum --check --quiet SHA256SUMS)

echo "Release in $out:"
for built in windows/Tarnwell.exe "windows/setup/Tarnwell Setup.exe"; do
    name=$(basename "$built")
    printf '  %-20s %9d bytes built, %9d published (symbols: %s)\n' "$name" \
        "$(stat -c %s "$build/$built")" "$(stat -c %s "$out/$name")" "$name.debug"
done
printf '  %-20s %9d bytes\n' "$(basename "$package")" "$(stat -c %s "$package")"
for published in "$out"/site/downloads/*; do
    echo "  site/downloads/$(basename "$published")"
done
