#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Kestrix needs (idempotent).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PKGS=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
      libfltk1.3-dev fonts-liberation
      xvfb xdotool x11-utils x11-xserver-utils imagemagick
      mingw-w64 wine wine32:i386 xauth fonts-wine
      valgrind clang-tidy cppcheck dpkg-dev file util-linux
      time libxdamage-dev desktop-file-utils tesseract-ocr tesseract-ocr-eng
      libxcursor-dev libxinerama-dev libxtst-dev lintian appstream man-db strace openbox)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The map list's order test needs a language's collation besides C's.
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf-\{0,1\}8'; then
  $SUDO localedef -i en_US -f UTF-8 en_US.UTF-8
fi
