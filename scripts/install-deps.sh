#!/usr/bin/env bash
# Installs the Debian packages Dino Haul builds and runs with, only when one is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri
  libstb-dev fonts-dejavu-core
  libbullet-dev
  libopenal-dev
  libcurl4-openssl-dev ca-certificates openssl libcpp-httplib-dev libpng-dev libturbojpeg0-dev busybox
  libpugixml-dev nlohmann-json3-dev
  libinih-dev
  libnotify-dev dunst dbus-daemon dbus-bin
  libwebkit2gtk-4.1-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
