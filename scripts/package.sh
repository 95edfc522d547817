#!/usr/bin/env bash
# Builds the Debian package quillmark_<version>_<arch>.deb from the release preset, or from an
# already configured build folder given as the argument.
# Install it with: sudo apt-get install ./build/release/quillmark_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-release}
if [ -f "$target/CMakeCache.txt" ]; then
    build=$target
    cmake --build "$build" -- -j"$(nproc)"
elif [ "$target" = debug ]; then
    echo "package: the debug preset carries the sanitizers; package the release preset" >&2
    exit 2
else
    build=build/$target
    scripts/build.sh "$target"
fi
# dpkg-shlibdeps (dpkg-dev) derives the library dependencies from what the programs link.
rm -f "$build"/quillmark_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quillmark_*.deb)
# A package without its programs or its library dependencies would install and not run.
dpkg-deb -c "$deb" | grep '\./usr/bin/quillmark-cli$' >/dev/null
dpkg-deb -f "$deb" Depends | grep 'libpoppler' >/dev/null
echo "$deb"
