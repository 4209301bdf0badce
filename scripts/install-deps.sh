#!/usr/bin/env bash
# Installs the Debian packages that Tavrin needs, without upgrading anything; quick when all
# are there.
#   scripts/install-deps.sh          building and running (./run.sh)
#   scripts/install-deps.sh --test   also the tests and the screenshot (./test.sh)
#   scripts/install-deps.sh --full   also the full check: clang (its build of the suite, and
#                                    libFuzzer for the fuzz targets), the tools that build and
#                                    check the Debian package
#   scripts/install-deps.sh --cross  also the cross-compilers and qemu-user for the arm64 and
#                                    armhf builds (scripts/cross-build.sh)
# Without apt-get it names the packages instead; README.md lists them too.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins fonts-dejavu-core
)
test_packages=(
  pkg-config help2man
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev xvfb x11-utils imagemagick
  time strace
  qt6-translations-l10n
)
full_packages=(
  clang-14 libclang-rt-14-dev dpkg-dev lintian desktop-file-utils man-db appstream
)
# The build machine's side of the arm64 and armhf builds; the target's libraries come from
# scripts/cross-build.sh, which leaves the system's packages alone.
cross_packages=(crossbuild-essential-arm64 crossbuild-essential-armhf qemu-user-static)
case ${1:-} in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  --full) packages+=("${test_packages[@]}" "${full_packages[@]}") ;;
  --cross) packages+=("${test_packages[@]}" "${full_packages[@]}" "${cross_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--test | --full | --cross]" >&2
    exit 2
    ;;
esac

missing=()
if command -v dpkg-query >/dev/null; then
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done
else
  missing=("${packages[@]}")
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if ! command -v apt-get >/dev/null || { [[ ${#sudo[@]} -gt 0 ]] && ! command -v sudo >/dev/null; }; then
  # Not Debian, or no way to become root: say what is needed and let the build find out
  # whether it is there under other names.
  cat >&2 <<MESSAGE
install-deps.sh: cannot install packages here (no apt-get, or no sudo). Tavrin needs these
Debian packages, or your system's packages of the same software:
  ${missing[*]}
MESSAGE
  exit 0
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y --no-install-recommends --no-upgrade "${missing[@]}"
