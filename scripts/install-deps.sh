#!/usr/bin/env bash
# Installs the Debian packages Tabrix needs to build, run and test, when they are missing.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-webengine-dev
  libgsf-1-dev libzip-dev libexpat1-dev libsqlite3-dev libxlsxwriter-dev libicu-dev
  libgtest-dev fonts-noto-cjk qt6-translations-l10n
  python3-xlrd python3-openpyxl
  # the icon's sizes, the Debian package (scripts/package.sh) and its check
  librsvg2-bin dpkg-dev file desktop-file-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
