#!/usr/bin/env bash
# Installs what the Windows lane needs (the i686 mingw-w64 cross compiler, widl, 32-bit Wine),
# only when something is missing. Debian or Ubuntu, run as root (or with sudo available).
set -eu

packages=(g++-mingw-w64-i686 mingw-w64-tools wine wine32:i386 libwine-dev xvfb xauth)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo dpkg --add-architecture i386
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
