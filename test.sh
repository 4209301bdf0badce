#!/usr/bin/env bash
# Installs what is missing, builds Tavrin and runs every test: the suite, a short run of each
# fuzz target, and the suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# TAVRIN_FUZZ_SECONDS sets the fuzzing time per target (0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-25}
if [[ $fuzz_seconds -gt 0 ]]; then
  echo "Fuzzing each target for $fuzz_seconds s"
  # A fixed seed keeps this short run repeatable; fuzz/run.sh alone explores afresh.
  FUZZ_SEED=${FUZZ_SEED:-1} JOBS=$(nproc) fuzz/run.sh "$fuzz_seconds"
fi

scripts/build.sh build-asan -DTAVRIN_SANITIZE=ON -DTAVRIN_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
