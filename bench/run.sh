#!/usr/bin/env bash
# Builds Tavrin in Release, generates logs of 10 000, 100 000 and 1 000 000 QSOs and measures:
# tavrin-convert on each (median of RUNS runs, peak resident memory), in UTF-8 and in
# windows-1252, to a file and to /dev/null; the reference pass `iconv -f UTF-8 -t UTF-16LE`
# on the largest log, to a file and to /dev/null; merging the 100 000-QSO log with its own ADIF
# file beside converting it alone; the window's open of the largest log (when the window is
# built), the memory that a 1 GB run of NULs costs and the micro-benchmarks of the core. It also
# checks the conversion of
# the 100 000-QSO log against the stored golden hash.
#
#   bench/run.sh            # everything, 5 runs each
#   RUNS=9 bench/run.sh     # more runs
#   SIZES="10000 100000" MICRO=0 WINDOW=0 DAMAGE=0 bench/run.sh
#   CONVERT=/path/to/tavrin-convert WINDOW_BENCH=/path/to/tavrin-windowbench bench/run.sh
#                           # another build of the programs, on the same logs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
sizes=${SIZES:-"10000 100000 1000000"}
data=$build/data

"$root/scripts/install-deps.sh" --test
command -v iconv >/dev/null || { echo "iconv is missing" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
convert=${CONVERT:-$build/cli/tavrin-convert}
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

for n in 1 $sizes; do
  [[ -s $data/wsjtx-$n.log ]] || "$build/bench/tavrin-genlog" "$n" >"$data/wsjtx-$n.log"
done

# The golden conversion: the generator is deterministic, so the output must not change while
# the code is optimised. The converter reads and writes UTF-8, so the non-ASCII names pass
# unchanged.
if [[ " $sizes " == *" 100000 "* ]]; then
  "$convert" --codepage utf-8 -o "$data/golden.adi" "$data/wsjtx-100000.log" >/dev/null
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
# and flushing it. The net time per QSO leaves it out. Each size is converted to a file (which
# the converter flushes to disk) and, through standard output, to /dev/null.
for n in 1 $sizes; do
  log=$data/wsjtx-$n.log
  for page in utf-8 windows-1252; do
    measure "$convert" --codepage "$page" -o "$data/out-$n.adi" "$log" >"$data/measure.txt"
    read -r seconds kib cpu <"$data/measure.txt"
    results+=("$page-file $n $(stat -c %s "$log") $seconds $kib $cpu")
    measure "$convert" --codepage "$page" -o - "$log" >"$data/measure.txt"
    read -r seconds kib cpu <"$data/measure.txt"
    results+=("$page-null $n $(stat -c %s "$log") $seconds $kib $cpu")
  done
done
# Merging: the ADIF file of the 100 000-QSO log, as the converter writes it, merged with the
# log, beside converting the log alone; every QSO is found, so the output is the file's records.
merge_result=""
if [[ " $sizes " == *" 100000 "* ]]; then
  log=$data/wsjtx-100000.log
  [[ -s $data/adif-100000.adi ]] || "$convert" --codepage utf-8 -o "$data/adif-100000.adi" "$log" >/dev/null
  measure "$convert" --codepage utf-8 -o "$data/alone.adi" "$log" >"$data/measure.txt"
  read -r alone_s alone_kib alone_cpu <"$data/measure.txt"
  measure "$convert" --codepage utf-8 --merge "$data/adif-100000.adi" -o "$data/merged.adi" "$log" \
    >"$data/measure.txt"
  read -r merge_s merge_kib merge_cpu <"$data/measure.txt"
  merge_result=$(awk -v a="$alone_s" -v ak="$alone_kib" -v ac="$alone_cpu" -v m="$merge_s" \
    -v mk="$merge_kib" -v mc="$merge_cpu" 'BEGIN {
      printf "merge of a 100000-record ADIF file with the 100000-QSO log: %.3f s (cpu %.2f s), " \
        "peak %.1f MB; converting alone %.3f s (cpu %.2f s), peak %.1f MB; %.2fx the time",
        m, mc, mk * 1024 / 1e6, a, ac, ak * 1024 / 1e6, m / a }')
fi

largest=${sizes##* }
log=$data/wsjtx-$largest.log
measure iconv -f UTF-8 -t UTF-16LE -o "$data/iconv.out" "$log" >"$data/measure.txt"
read -r seconds kib cpu <"$data/measure.txt"
results+=("iconv-file $largest $(stat -c %s "$log") $seconds $kib $cpu")
measure iconv -f UTF-8 -t UTF-16LE "$log" >"$data/measure.txt"
read -r seconds kib cpu <"$data/measure.txt"
results+=("iconv-null $largest $(stat -c %s "$log") $seconds $kib $cpu")

echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median of $runs runs; wall time of the whole process, start-up included;"
echo "-file writes a file (the converter flushes it to disk), -null writes to /dev/null"
printf '%s\n' "${results[@]}" | awk -v largest="$largest" '
  { what[NR] = $1; qsos[NR] = $2; bytes[NR] = $3; secs[NR] = $4; kib[NR] = $5; cpu[NR] = $6 }
  $2 == 1 { fixed[$1] = $4 }
  $2 == largest { big[$1] = NR }
  function vs(value, base) { return sprintf("%+.0f%%", 100 * (value / base - 1)) }
  END {
    printf "%-18s %8s %8s %8s %6s %8s %8s %9s %9s\n", "pass", "QSOs", "file MB",
      "seconds", "cpu s", "MB/s", "peak MB", "us/QSO", "net us"
    for (i = 1; i <= NR; i++) {
      w = what[i]; mb = bytes[i] / 1e6; us = secs[i] * 1e6 / qsos[i]
      row = w !~ /^iconv/ && qsos[i] > 1
      net = row ? sprintf("%.3f", (secs[i] - fixed[w]) * 1e6 / qsos[i]) : "-"
      printf "%-18s %8d %8.1f %8.3f %6.2f %8.1f %8.1f %9.3f %9s\n", w, qsos[i], mb, secs[i],
        cpu[i], mb / secs[i], kib[i] * 1024 / 1e6, us, net
    }
    for (p = 0; p < 2; p++) {
      page = p == 0 ? "utf-8" : "windows-1252"
      f = big[page "-file"]; n = big[page "-null"]
      printf "%s on %d QSOs, against the reference pass to a file: %.2fx to a file, %.2fx to" \
        " /dev/null (%.2fx the reference to /dev/null)\n", page, largest,
        secs[f] / secs[big["iconv-file"]], secs[n] / secs[big["iconv-file"]],
        secs[n] / secs[big["iconv-null"]]
    }
  }'

[[ -z $merge_result ]] || { echo; echo "$merge_result"; }
# Memory does not grow with the notes: the largest log again with every QSO's power typed as
# no number ("QRP"), so each QSO carries a note, converted to a file and checked (--check
# lists every note on standard error), beside the clean log. Peak resident memory of one run.
noted=$data/wsjtx-$largest-noted.log
[[ -s $noted ]] || awk -F, -v OFS=, 'NF >= 11 { $11 = "QRP" } { print }' "$log" >"$noted"
peak() {
  /usr/bin/time -v -o "$data/time.txt" "$@" >/dev/null 2>"$data/stderr.txt" || true
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 * 1024 / 1e6 }' "$data/time.txt"
}
echo
echo "peak resident memory, MB, $largest QSOs (utf-8):      clean log   every QSO noted"
printf '  %-46s %9s %17s\n' "convert to a file" \
  "$(peak "$convert" --codepage utf-8 -o "$data/out-peak.adi" "$log")" \
  "$(peak "$convert" --codepage utf-8 -o "$data/out-peak.adi" "$noted")"
printf '  %-46s %9s %17s\n' "--check (every note listed)" \
  "$(peak "$convert" --codepage utf-8 --check "$log")" \
  "$(peak "$convert" --codepage utf-8 --check "$noted")"

window_bench=${WINDOW_BENCH:-$build/bench/tavrin-windowbench}
if [[ ${WINDOW:-1} != 0 && -x $window_bench ]]; then
  echo
  echo "window, $largest QSOs, offscreen (median of $runs runs):"
  for ((i = 0; i < runs; i++)); do
    QT_QPA_PLATFORM=offscreen "$window_bench" "$log" 2>"$data/stderr.txt" ||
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

# Damage costs no memory: a run of NULs, here 1 GB (sparse on disk), is skipped as it streams
# past. The peak memory of the converter, of the window's open and of the converter reading
# /dev/zero for a few seconds, side by side with the same log without the run.
if [[ ${DAMAGE:-1} != 0 ]]; then
  [[ -s $data/damage-half.log ]] || "$build/bench/tavrin-genlog" 10000 >"$data/damage-half.log"
  half=$data/damage-half.log
  cat "$half" "$half" >"$data/damage-clean.log"
  cp "$half" "$data/damage-nuls.log"
  truncate -s +1G "$data/damage-nuls.log"
  cat "$half" >>"$data/damage-nuls.log"
  echo
  echo "a run of 1 GB of NULs between two halves of a log of 20000 QSOs (median of $runs runs):"
  printf '  %-34s %8s %8s\n' "" "seconds" "peak MB"
  for kind in clean nuls; do
    measure "$convert" --codepage utf-8 -o "$data/out-damage.adi" "$data/damage-$kind.log" \
      >"$data/measure.txt" || true  # the NUL note fails nothing, but says so on stderr
    read -r seconds kib cpu <"$data/measure.txt"
    printf '  %-34s %8.3f %8.1f\n' "tavrin-convert, $kind" "$seconds" "$(awk -v k="$kib" 'BEGIN { print k * 1024 / 1e6 }')"
  done
  /usr/bin/time -v -o "$data/time.txt" timeout -s INT 5 "$convert" -o "$data/out-zero.adi" \
    /dev/zero >/dev/null 2>&1 || true
  printf '  %-34s %8s %8.1f\n' "tavrin-convert /dev/zero, 5 s" "-" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 * 1024 / 1e6 }' "$data/time.txt")"
  if [[ ${WINDOW:-1} != 0 && -x $window_bench ]]; then
    for kind in clean nuls; do
      QT_QPA_PLATFORM=offscreen "$window_bench" "$data/damage-$kind.log" 2>"$data/stderr.txt" \
        >"$data/window.txt" || { cat "$data/stderr.txt" >&2; exit 1; }
      read -r seconds rss _ <"$data/window.txt"
      printf '  %-34s %8.3f %8.1f\n' "window's open, $kind" "$seconds" "$(awk -v b="$rss" 'BEGIN { print b / 1e6 }')"
    done
  fi
  rm -f "$data/damage-nuls.log"
fi

if [[ ${MICRO:-1} != 0 && -x $build/bench/tavrin-microbench ]]; then
  echo
  "$build/bench/tavrin-microbench" --benchmark_min_time=0.2
fi
