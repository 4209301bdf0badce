#!/usr/bin/env bash
# Builds Tavrin for a Raspberry Pi's processor, runs its tests there under qemu-user and makes
# its Debian package, with the same checks as the build machine's own:
#   scripts/cross-build.sh arm64   build-arm64/tavrin_VERSION_arm64.deb  64-bit Raspberry Pi OS
#   scripts/cross-build.sh armhf   build-armhf/tavrin_VERSION_armhf.deb  32-bit Raspberry Pi OS
# Raspberry Pi OS is Debian 12. Debian's libraries for the target are unpacked by a private apt
# into a sysroot of its own, so the system's own packages are left as they are; the target's
# programs run through qemu-user, registered with binfmt_misc where the system allows it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Everything made here may be read by every user: some tests, and the package's installed
# copy, run the target's programs as nobody, and qemu loads the libraries for them.
umask 022

# Each target: its GNU triplet (the cross compiler's prefix, Debian's multiarch folder and the
# name of its toolchain file in cmake/), the qemu-user program and the processor that qemu
# emulates for the tests, that of the oldest Pi the package is for. armhf is Debian's port,
# ARMv7 with VFPv3: a Pi 2, 3 or Zero 2 W, not a Pi 1 or Zero (ARMv6).
case ${1:-} in
  arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64 cpu=cortex-a53 ;;
  armhf) triplet=arm-linux-gnueabihf qemu=qemu-arm cpu=cortex-a7 ;;
  *)
    echo "usage: scripts/cross-build.sh arm64|armhf" >&2
    exit 2
    ;;
esac
arch=$1
dir=$root/build-$arch
# The target's libraries, unpacked once and kept across clean checkouts, in a folder open to
# every user: a checkout in a home of mode 700 is closed to nobody. TAVRIN_CROSS_CACHE chooses
# another folder, which holds one for each target: the full check builds both in one run.
if [[ -n ${TAVRIN_CROSS_CACHE:-} ]]; then
  cache=$TAVRIN_CROSS_CACHE/$arch
elif [[ $(id -u) -eq 0 ]]; then
  cache=/var/cache/tavrin-cross/$arch
else
  # No test changes user here: the user's own cache will do.
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-cross/$arch
fi
sysroot=$cache/sysroot

# The libraries the program and its tests link against, for the target.
target_packages=(qt6-base-dev qt6-qpa-plugins libicu-dev libgtest-dev libgmock-dev libxcb1-dev
  libxkbcommon-dev libgl-dev)

scripts/install-deps.sh --cross

# The build machine's own converter, which the target's must match byte for byte.
host_convert=$root/build/cli/tavrin-convert
if [[ ! -x $host_convert ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_BUILD_BENCH=OFF \
    >/dev/null
  cmake --build build --target tavrin-convert
fi

# A private apt for the target: its own lists, cache and an empty list of installed packages,
# so that it fetches every library with its dependencies and installs nothing.
make_sysroot() {
  local apt=$cache/apt
  mkdir -p "$apt"/state/lists/partial "$apt"/cache/archives/partial "$apt"/sources
  : >"$apt/state/status"
  cp /etc/apt/sources.list.d/*.sources "$apt/sources/" 2>/dev/null || true
  [[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$apt/sources/main.list"
  cat >"$apt/apt.conf" <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "/dev/null";
EOF
  APT_CONFIG=$apt/apt.conf apt-get update -qq
  APT_CONFIG=$apt/apt.conf apt-get install -qq -y --download-only "${target_packages[@]}"
  rm -rf "$sysroot" "$cache/packages"
  mkdir -p "$sysroot" "$cache/packages"
  local deb name
  for deb in "$apt"/cache/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    # Each package also on its own, with its control files: where dpkg-shlibdeps looks up
    # which package holds a library, and from which version on.
    name=$(dpkg-deb -f "$deb" Package)
    dpkg-deb -x "$deb" "$cache/packages/$name"
    dpkg-deb -e "$deb" "$cache/packages/$name/DEBIAN"
  done
  # Links that name a path from the root would leave the folder.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    ln -sfn "$sysroot$(readlink "$link")" "$link"
  done
  printf '%s\n' "${target_packages[@]}" >"$sysroot/.packages"
}
if ! cmp -s <(printf '%s\n' "${target_packages[@]}") "$sysroot/.packages" 2>/dev/null; then
  echo "== unpacking Debian's $arch libraries into $sysroot"
  make_sysroot
fi
# Root runs some tests as nobody: the libraries must be within its reach, the folders above
# them included.
if [[ $(id -u) -eq 0 ]] &&
  ! setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    test -r "$sysroot/lib/$triplet/libc.so.6"; then
  echo "the user nobody cannot read $sysroot: choose TAVRIN_CROSS_CACHE in a folder that" \
    "every user may enter" >&2
  exit 1
fi

# Programs for the target start by name, as the tests and help2man start them; qemu-user
# finds the dynamic loader and the libraries under QEMU_LD_PREFIX.
export QEMU_LD_PREFIX=$sysroot
# The tests run on the processor of the oldest Pi the package is for, so that an instruction
# it lacks fails here.
export QEMU_CPU=$cpu
# Qt looks for its plugins where the target's system keeps them; here they are in the folder.
export QT_PLUGIN_PATH=$sysroot/usr/lib/$triplet/qt6/plugins
binfmt=/proc/sys/fs/binfmt_misc
if [[ ! -e $binfmt/$qemu ]]; then
  [[ -e $binfmt/register ]] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
  if [[ -w $binfmt/register && -f /usr/lib/binfmt.d/$qemu.conf ]]; then
    cat "/usr/lib/binfmt.d/$qemu.conf" >"$binfmt/register" || true
  fi
fi
if [[ ! -e $binfmt/$qemu ]]; then
  echo "cannot register $qemu with binfmt_misc: $arch programs cannot be started by name" >&2
  exit 1
fi

export PKG_CONFIG_SYSROOT_DIR=$sysroot
export PKG_CONFIG_LIBDIR=$sysroot/usr/lib/$triplet/pkgconfig:$sysroot/usr/share/pkgconfig
echo "== build ($dir)"
# A folder configured against another sysroot keeps the paths CMake found in it.
if [[ -f $dir/CMakeCache.txt ]] &&
  grep -E '^[A-Za-z0-9_]+:(FILE)?PATH=.*/sysroot/' "$dir/CMakeCache.txt" |
  grep -vF "=$sysroot/" >/dev/null; then
  echo "configuring $dir afresh: it was configured against another sysroot"
  rm "$dir/CMakeCache.txt"
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$triplet.cmake" -DTAVRIN_SYSROOT="$sysroot" \
  -DTAVRIN_BUILD_BENCH=ON -DTAVRIN_PROGS_INI_IN_CONFIG_HOME=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

echo "== suite under $qemu"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" \
  -LE 'hostile|package'
# Of the huge inputs, the files past 4 GiB: where a 32-bit processor's sizes end. The others
# take more time and memory than the emulator is worth.
ctest --test-dir "$dir" --output-on-failure -L hostile -R '^LargeFiles\.'

echo "== the same ADIF as on the build machine"
# Plain char is unsigned here and the SSE2 paths are absent, so the plain loops run: every
# real log, in two code pages, and the generated 100 000 QSOs convert byte for byte as they
# do on the build machine.
corpus=${TAVRIN_CORPUS_DIR:-$root/../shared/corpus/wsjtx-logs}
same=0
different=0
compare() {
  local name=$1
  shift
  local ours theirs
  # The ADIF, the messages and the exit status alike; a log may hold QSOs that fail.
  ours=$({ "$dir/cli/tavrin-convert" "$@" -o - 2>&1; echo "exit $?"; } | sha256sum)
  theirs=$({ "$host_convert" "$@" -o - 2>&1; echo "exit $?"; } | sha256sum)
  if [[ $ours == "$theirs" ]]; then
    same=$((same + 1))
  else
    echo "FAIL: $name converts otherwise on $arch" >&2
    different=$((different + 1))
  fi
}
for log in "$corpus"/*.log; do
  [[ -f $log ]] || continue
  for page in utf-8 windows-1252; do compare "$(basename "$log") ($page)" --codepage "$page" "$log"; done
done
"$dir/bench/tavrin-genlog" 100000 >"$dir/wsjtx-100000.log"
golden=$("$dir/cli/tavrin-convert" --codepage utf-8 -o - "$dir/wsjtx-100000.log" 2>/dev/null |
  sha256sum | cut -d' ' -f1)
if [[ $golden == "$(cut -d' ' -f1 bench/golden.sha256)" ]]; then
  same=$((same + 1))
else
  echo "FAIL: the generated 100000 QSOs convert otherwise on $arch" >&2
  different=$((different + 1))
fi
echo "$same passed, $different failed"
[[ $different -eq 0 ]]

echo "== Debian package"
# An installed copy keeps Progs.ini in the settings home, as scripts/package.sh builds it.
cmake -S . -B "$dir" -DTAVRIN_PROGS_INI_IN_CONFIG_HOME=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
# The package's dependencies come from the target's libraries and their symbols files.
shlibdeps_args=()
for package in "$cache"/packages/*; do shlibdeps_args+=("-S$package"); done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
printf 'Source: tavrin\n\nPackage: tavrin\nArchitecture: %s\n' "$arch" >"$scratch/debian/control"
depends=$(cd "$scratch" && DEB_HOST_ARCH=$arch DEB_HOST_MULTIARCH=$triplet \
  dpkg-shlibdeps -O "${shlibdeps_args[@]}" -e "$dir/cli/tavrin-convert" -e "$dir/ui/Tavrin" \
  2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "no dependencies found for the $arch package" >&2; exit 1; }
rm -f "$dir"/tavrin_*.deb
(cd "$dir" && cpack -G DEB -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
  -D "CPACK_DEBIAN_PACKAGE_DEPENDS=$depends")
TAVRIN_CHECK_PACKAGE=1 ctest --test-dir "$dir" --output-on-failure -L package
