#!/usr/bin/env bash
# Tavrin's checks.
#   ./test.sh          the quick check, after each change: installs what is missing, builds
#                      into build/ and runs the suite without the hostile and huge inputs.
#   ./test.sh --full   the quick check, then the hostile inputs, a short fuzzing run of each
#                      target, the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#                      (build-asan/), the suite built with clang (build-clang/), the suite with
#                      the SIMD paths off (build-nosimd/), the Debian package's checks and the
#                      Raspberry Pi's builds, arm64 (build-arm64/) and armhf (build-armhf/),
#                      each with its suite under qemu-user and its package, every build
#                      treating a warning as an error. CI runs this.
# TAVRIN_FUZZ_SECONDS sets the fuzzing time per target in the full check (0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")"

full=false
case ${1:-} in
  "") ;;
  --full) full=true ;;
  *)
    echo "usage: ./test.sh [--full]" >&2
    exit 2
    ;;
esac

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Each step's time, printed at the end.
summary=()
step_name=""
step_start=$SECONDS
step() {
  if [[ -n $step_name ]]; then
    summary+=("$(printf '%5d s  %s' $((SECONDS - step_start)) "$step_name")")
  fi
  step_name=$1
  step_start=$SECONDS
  if [[ -n $step_name ]]; then printf '\n== %s\n' "$step_name"; fi
}
finish() {
  step ""
  printf '\n'
  printf '%s\n' "${summary[@]}"
  printf '%5d s  in all\n' "$SECONDS"
}

step "packages"
if $full; then scripts/install-deps.sh --full; else scripts/install-deps.sh --test; fi

# The full check fails on any warning, in every build; the quick one only shows them, so that
# a change can be tried before it is clean.
werror=OFF
if $full; then werror=ON; fi
build() { scripts/build.sh "$@" -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror; }

# The benchmarks have a Release tree of their own (bench/run.sh); the full check builds them
# with the sanitizers so that they keep compiling.
step "build (build/)"
# The package build (scripts/package.sh) may have left build/ keeping Progs.ini in the
# settings home; the suite checks the copy run from where it was built.
build build -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_PROGS_INI_IN_CONFIG_HOME=OFF
step "suite"
ctest --test-dir build --output-on-failure --parallel "$jobs" -LE hostile
if ! $full; then
  finish
  exit 0
fi

step "hostile and huge inputs"
ctest --test-dir build --output-on-failure --parallel "$jobs" -L hostile

fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-25}
if [[ $fuzz_seconds -gt 0 ]]; then
  step "fuzzing each target for $fuzz_seconds s"
  # A fixed seed keeps this short run repeatable; fuzz/run.sh alone explores afresh.
  FUZZ_SEED=${FUZZ_SEED:-1} JOBS=$jobs fuzz/run.sh "$fuzz_seconds"
fi

step "build with ASan and UBSan (build-asan/)"
build build-asan -DTAVRIN_SANITIZE=ON
step "suite under ASan and UBSan"
# Reports that belong to the system's libraries are suppressed, each with its reason. The
# lists are read from a folder open to every user: some tests run the programs as nobody, and
# the checkout may be closed to other users.
supp=$(mktemp -d)
trap 'rm -rf "$supp"' EXIT
cp tests/sanitizers/*.supp "$supp"
chmod 755 "$supp"
chmod 644 "$supp"/*.supp
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$supp/asan.supp \
  LSAN_OPTIONS=suppressions=$supp/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

# A second compiler keeps the code portable: clang warns where GCC does not (the signedness of
# conversions among them). Its own folder, since CMake fixes the compiler at the first configure.
step "build with clang (build-clang/)"
CXX=clang++-14 build build-clang -DTAVRIN_BUILD_BENCH=OFF
step "suite built with clang"
ctest --test-dir build-clang --output-on-failure --parallel "$jobs" -LE hostile

# The plain loops that stand in for the SSE2 paths live in the core: no window needed.
step "build with the SIMD paths off (build-nosimd/)"
build build-nosimd -DTAVRIN_SIMD=OFF -DTAVRIN_BUILD_UI=OFF -DTAVRIN_BUILD_BENCH=OFF
step "suite with the SIMD paths off"
ctest --test-dir build-nosimd --output-on-failure --parallel "$jobs"

step "Debian package (scripts/package.sh)"
scripts/package.sh build

# The Raspberry Pi's 64-bit and 32-bit systems. The 32-bit one also has a 32-bit size_t and
# long, and a Qt whose frames an exception cannot unwind through.
step "arm64: cross-build, suite under qemu-user, package (scripts/cross-build.sh arm64)"
scripts/cross-build.sh arm64
step "armhf: cross-build, suite under qemu-user, package (scripts/cross-build.sh armhf)"
scripts/cross-build.sh armhf

finish
