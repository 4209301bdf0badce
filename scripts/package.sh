#!/usr/bin/env bash
# Builds the Debian package, tavrin_VERSION_ARCH.deb, in a build folder (build/ unless one is
# given) and runs its checks (ctest -L package): lintian, the desktop entry, every file where
# the desktop expects it, and an installed copy run where it may not write its own folder.
#   scripts/package.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/build.sh "$dir"
rm -f "$dir"/tavrin_*.deb
(cd "$dir" && cpack -G DEB)
TAVRIN_CHECK_PACKAGE=1 ctest --test-dir "$dir" --output-on-failure -L package
