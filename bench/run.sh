#!/usr/bin/env bash
# Builds Tavrin in Release, generates logs of 10 000, 100 000 and 1 000 000 QSOs and measures:
# tavrin-convert on each (median of RUNS runs, peak resident memory), the reference pass
# `iconv -f UTF-8 -t UTF-16LE` on the largest log, the window's open of the largest log (when
# the window is built) and the micro-benchmarks of the core. It also checks the conversion of
# the 100 000-QSO log against the stored golden hash.
#
#   bench/run.sh            # everything, 5 runs each
#   RUNS=9 bench/run.sh     # more runs
#   SIZES="10000 100000" MICRO=0 WINDOW=0 bench/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
sizes=${SIZES:-"10000 100000 1000000"}
data=$build/data

"$root/scripts/install-deps.sh"
command -v iconv >/dev/null || { echo "iconv is missing" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
convert=$build/cli/tavrin-convert
mkdir -p "$data"

# Runs a command RUNS times and prints "median_wall_seconds peak_kib median_cpu_seconds". The
# times are bash's own, of the command alone; one more run under /usr/bin/time -v gives the
# peak resident memory (its own start would add a few milliseconds to every time).
measure() {
  local walls=() cpus=() real user sys
  for ((i = 0; i < runs; i++)); do
    { TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null 2>"$data/stderr.txt"; } 2>"$data/time.txt" ||
      { cat "$data/stderr.txt" >&2; return 1; }
    read -r real user sys <"$data/time.txt"
    walls+=("$real")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')")
  done
  /usr/bin/time -v -o "$data/time.txt" "$@" >/dev/null 2>"$data/stderr.txt" ||
    { cat "$data/stderr.txt" >&2; return 1; }
  local middle=$(((runs + 1) / 2))
  echo "$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "${middle}p")" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$data/time.txt")" \
    "$(printf '%s\n' "${cpus[@]}" | sort -g | sed -n "${middle}p")"
}

# The converter reads and writes UTF-8, so the non-ASCII names pass unchanged.
convert_log=("$convert" --codepage utf-8 -o)

for n in 1 $sizes; do
  [[ -s $data/wsjtx-$n.log ]] || "$build/bench/tavrin-genlog" "$n" >"$data/wsjtx-$n.log"
done

# The golden conversion: the generator is deterministic, so the output must not change while
# the code is optimised.
if [[ " $sizes " == *" 100000 "* ]]; then
  "${convert_log[@]}" "$data/golden.adi" "$data/wsjtx-100000.log" >/dev/null
  golden=$(sha256sum "$data/golden.adi" | cut -d' ' -f1)
  stored=$(cut -d' ' -f1 "$root/bench/golden.sha256" 2>/dev/null || true)
  if [[ $golden == "$stored" ]]; then
    echo "golden conversion of 100000 QSOs: unchanged ($golden)"
  else
    echo "golden conversion of 100000 QSOs: CHANGED, now $golden" >&2
  fi
fi

results=()
# A log of one QSO gives the fixed cost: starting the process, ICU and, for a file, creating
# and flushing it. The net time per QSO leaves it out. Each size is converted to a file and,
# like the reference pass, to /dev/null (no file, no flush to disk).
for n in 1 $sizes; do
  log=$data/wsjtx-$n.log
  measure "${convert_log[@]}" "$data/out-$n.adi" "$log" >"$data/measure.txt"
  read -r seconds kib cpu <"$data/measure.txt"
  results+=("tavrin-convert $n $(stat -c %s "$log") $seconds $kib $cpu")
  measure "$convert" --codepage utf-8 -o - "$log" >"$data/measure.txt"
  read -r seconds kib cpu <"$data/measure.txt"
  results+=("convert-to-null $n $(stat -c %s "$log") $seconds $kib $cpu")
done
largest=${sizes##* }
log=$data/wsjtx-$largest.log
measure iconv -f UTF-8 -t UTF-16LE "$log" >"$data/measure.txt"
read -r seconds kib cpu <"$data/measure.txt"
results+=("iconv-reference $largest $(stat -c %s "$log") $seconds $kib $cpu")

echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median of $runs runs; wall time of the whole process, start-up included;"
echo "tavrin-convert writes a file (flushed to disk), convert-to-null writes to /dev/null"
printf '%s\n' "${results[@]}" | awk -v largest="$largest" '
  { what[NR] = $1; qsos[NR] = $2; bytes[NR] = $3; secs[NR] = $4; kib[NR] = $5; cpu[NR] = $6 }
  $2 == 1 { fixed[$1] = $4 }
  $2 == largest { big[$1] = NR }
  $1 == "iconv-reference" { ref = NR }
  function vs(value, base) { return sprintf("%+.0f%%", 100 * (value / base - 1)) }
  END {
    printf "%-16s %8s %8s %8s %6s %8s %8s %9s %7s %9s %7s %9s\n", "pass", "QSOs", "file MB",
      "seconds", "cpu s", "MB/s", "peak MB", "us/QSO", "vs 1M", "net us", "vs 1M", "peak/file"
    for (i = 1; i <= NR; i++) {
      w = what[i]; b = big[w]; mb = bytes[i] / 1e6; us = secs[i] * 1e6 / qsos[i]
      row = w != "iconv-reference" && qsos[i] > 1
      if (row) {
        big_us = secs[b] * 1e6 / qsos[b]; big_net = (secs[b] - fixed[w]) * 1e6 / qsos[b]
        net = (secs[i] - fixed[w]) * 1e6 / qsos[i]
      }
      printf "%-16s %8d %8.1f %8.3f %6.2f %8.1f %8.1f %9.3f %7s %9s %7s %9s\n", w, qsos[i],
        mb, secs[i], cpu[i], mb / secs[i], kib[i] * 1024 / 1e6, us, row ? vs(us, big_us) : "-",
        row ? sprintf("%.3f", net) : "-", row ? vs(net, big_net) : "-",
        (qsos[i] > 1 ? sprintf("%.2fx", kib[i] * 1024 / bytes[i]) : "-")
    }
    file = big["tavrin-convert"]; null = big["convert-to-null"]
    printf "tavrin-convert / reference pass on %d QSOs: %.2fx to a file, %.2fx to /dev/null",
      largest, secs[file] / secs[ref], secs[null] / secs[ref]
    if (cpu[ref] > 0) printf " (cpu time: %.2fx, %.2fx)", cpu[file] / cpu[ref], cpu[null] / cpu[ref]
    printf "\n"
  }'

if [[ ${WINDOW:-1} != 0 && -x $build/bench/tavrin-windowbench ]]; then
  echo
  echo "window, $largest QSOs, offscreen (median of $runs runs):"
  for ((i = 0; i < runs; i++)); do
    QT_QPA_PLATFORM=offscreen "$build/bench/tavrin-windowbench" "$log" 2>"$data/stderr.txt" ||
      { cat "$data/stderr.txt" >&2; exit 1; }
  done >"$data/window.txt"
  bytes=$(stat -c %s "$log")
  median() { sort -g | awk -v n="$runs" 'NR == int((n + 1) / 2)'; }
  awk '{ print $1 }' "$data/window.txt" | median |
    awk '{ printf "  LoadLog to first paint of the grid  %8.3f s\n", $1 }'
  awk '{ print $2 }' "$data/window.txt" | median | awk -v b="$bytes" \
    '{ printf "  peak resident memory after the open %8.1f MB (%.2fx the file)\n", $1 / 1e6, $1 / b }'
  awk '{ print $3 }' "$data/window.txt" | median |
    awk '{ printf "  scroll to the last row, painted     %8.3f s\n", $1 }'
  awk '{ print $4 }' "$data/window.txt" | median |
    awk '{ printf "  select every row, painted           %8.3f s\n", $1 }'
fi

if [[ ${MICRO:-1} != 0 && -x $build/bench/tavrin-microbench ]]; then
  echo
  "$build/bench/tavrin-microbench" --benchmark_min_time=0.2
fi
