#!/usr/bin/env bash
# Builds the Debian package, tavrin_VERSION_ARCH.deb, in a build folder (build/ unless one is
# given) and runs its checks (ctest -L package): lintian, the desktop entry, the AppStream
# metadata, every file where the desktop expects it, and an installed copy run where it may
# not write its own folder and where it may.
#   scripts/package.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
# An installed copy keeps Progs.ini in the settings home, never beside itself in /usr/bin.
scripts/build.sh "$dir" -DTAVRIN_PROGS_INI_IN_CONFIG_HOME=ON
rm -f "$dir"/tavrin_*.deb
(cd "$dir" && cpack -G DEB)
TAVRIN_CHECK_PACKAGE=1 ctest --test-dir "$dir" --output-on-failure -L package
