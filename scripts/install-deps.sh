#!/usr/bin/env bash
# Installs every Debian 12 package Quillmark needs to build, test and run.
# Poppler's private C++ API has no stable ABI: the build pins 22.12 (Debian 12's version).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  # toolchain, and the Debian package's tools (dpkg-shlibdeps, file)
  g++ cmake ninja-build pkg-config ccache clang-format dpkg-dev file
  googletest libgtest-dev libgmock-dev
  # engine
  libpoppler-private-dev poppler-data libzip-dev libfontconfig-dev zlib1g-dev libpng-dev
  # desktop program and raster work
  qt6-base-dev qt6-qpa-plugins qt6-svg-dev
  # preview renderer (MuPDF, static, with the libraries it needs)
  libmupdf-dev libharfbuzz-dev libjbig2dec0-dev libopenjp2-7-dev libgumbo-dev libmujs-dev
  libfreetype-dev libjpeg-dev zlib1g-dev
  # fonts that common document fonts resolve to (metric-compatible stand-ins, CJK)
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-urw-base35 fonts-noto-cjk fonts-wqy-zenhei
  # a Ming (Song) face whose Latin letters are half an em, as in SimSun (suggested for Chinese
  # desktops and by poppler-data)
  fonts-arphic-uming
  # a Kai face, for the brush faces of Chinese documents (KaiTi, Xinwei, Weibei)
  fonts-arphic-ukai
  # end-to-end checks: LibreOffice round trip, PDF tools, fidelity measurement
  libreoffice-writer poppler-utils qpdf unzip
  python3-fitz python3-numpy python3-opencv python3-lxml
  # package validation: schemas and the common readers (docx-validate)
  python3-docx pandoc
  # benchmark (bench/run.sh)
  time
)

export DEBIAN_FRONTEND=noninteractive
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all packages present"
else
    echo "install-deps: installing ${missing[*]}"
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Stand-ins with the same widths for the Windows CJK font names our documents carry, so that
# LibreOffice on this machine lays them out as Word does. The rule runs before the system's
# generic ones: run after them, it turned the CJK names they add to "serif" and "sans-serif" into
# its monospaced stand-ins, and every unknown font with them (the old copy goes).
fontconf="$(cd "$(dirname "$0")/.." && pwd)/resources/fontconfig/25-quillmark-windows-fonts.conf"
if [ -e /etc/fonts/conf.d/65-quillmark-windows-fonts.conf ] ||
    ! cmp -s "$fontconf" /etc/fonts/conf.d/25-quillmark-windows-fonts.conf; then
    $SUDO rm -f /etc/fonts/conf.d/65-quillmark-windows-fonts.conf
    $SUDO install -m 644 "$fontconf" /etc/fonts/conf.d/25-quillmark-windows-fonts.conf
    fc-cache -f >/dev/null 2>&1 || true
fi
