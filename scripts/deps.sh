#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent and non-interactive.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev
  libasio-dev libcurl4-openssl-dev libzip-dev libopenjp2-7-dev
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev libdeflate-dev libssl-dev
  libx11-dev libxext-dev libxtst-dev
  fonts-arphic-uming fonts-wqy-zenhei
  xvfb xauth xdotool jwm python3 sox
  xdg-utils
  adwaita-icon-theme
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
