#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#   install-deps.sh            native build, tests, benchmarks and the fuzzers (clang)
#   install-deps.sh --windows  also the 32-bit and 64-bit Windows cross compilers and Wine
set -euo pipefail

packages=(cmake make g++ clang-format libgtest-dev libgmock-dev libbenchmark-dev clang
          libclang-rt-14-dev zlib1g-dev time)
windows=0
if [[ "${1:-}" == "--windows" ]]; then
  windows=1
  packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools libwine-dev wine wine32:i386
    wine64 xvfb xauth x11-apps netpbm libz-mingw-w64-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}"
if [[ $windows -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
