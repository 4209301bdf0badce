#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tavrin need; with --full
# also those of the full check (clang, for its build of the suite and with libFuzzer for the
# fuzz targets; the tools that build and check the Debian package).
# Quick when everything is there; never upgrades the system.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config help2man
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  libxcb1-dev xvfb x11-utils imagemagick fonts-dejavu-core
  time strace
)
if [[ ${1:-} == --full ]]; then
  packages+=(clang-14 libclang-rt-14-dev dpkg-dev lintian desktop-file-utils man-db)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y --no-install-recommends --no-upgrade "${missing[@]}"
