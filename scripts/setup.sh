#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the client need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang lld libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libssl-dev libjsoncpp-dev
  qtkeychain-qt6-dev libcpp-httplib-dev
  tinyproxy gnome-keyring dbus dbus-x11 libsecret-1-0
  xvfb xauth x11-utils fonts-wqy-zenhei desktop-file-utils
  trayer openbox libxcb1-dev
  openssl ca-certificates iproute2
  curl time man-db appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
