#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for SECONDS seconds.
#   fuzz/run.sh SECONDS [TARGET...]     e.g. fuzz/run.sh 600 round_trip
# JOBS=N runs N targets at a time (default 1). The growing corpus is kept in
# build-fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET; crashes go to build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
jobs=${JOBS:-1}
build=${FUZZ_BUILD_DIR:-build-fuzz}

targets=("$@")
CXX=${FUZZ_CXX:-clang++-14} cmake -S fuzz -B "$build" -G Ninja >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=(--target "fuzz_$target"); done
if ! cmake --build "$build" --parallel "$(nproc)" "${build_targets[@]}" >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi

if [[ ${#targets[@]} -eq 0 ]]; then
  for binary in "$build"/fuzz_*; do
    [[ -f $binary && -x $binary ]] && targets+=("${binary##*/fuzz_}")
  done
fi

# FUZZ_SEED=N repeats a run exactly, as test.sh does; without it each run explores afresh.
seed_flag=${FUZZ_SEED:+-seed=$FUZZ_SEED}
mkdir -p "$build/artifacts" "$build/logs"
run_one() {
  local target=$1 corpus="$build/corpus/$1" log="$build/logs/$1.log"
  mkdir -p "$corpus"
  # The seeds are read but never written: new inputs go to the build's corpus only.
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 ${seed_flag} \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%-18s %12s executions in %s s, corpus %s files\n' "$target" "$runs" "$seconds" \
      "$(find "$corpus" -type f | wc -l)"
  else
    echo "$target FAILED; see $log and $build/artifacts:" >&2
    grep -E 'ERROR|property broken|runtime error|SUMMARY' "$log" | head -20 >&2 || true
    return 1
  fi
}

status=0
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  if [[ ${#pids[@]} -ge $jobs ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
