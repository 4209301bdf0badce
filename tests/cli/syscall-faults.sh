#!/usr/bin/env bash
# Fails each system call of one conversion in turn, the first call of its kind, then the
# second, and so on until the run makes no more such calls, and checks after each run that
# nothing was lost: the converter either succeeded and the output holds the new ADIF, or it
# failed and the output is byte for byte the old file with nothing beside it. An interrupted
# call (EINTR) of fsync or rename must not fail the conversion at all. Both roads are taken:
# a new file renamed over the old, and (as nobody, in a folder that refuses new files) the
# rewrite in place, where a failure after every byte is in place says so and leaves the new
# content.
#   syscall-faults.sh CONVERTER
set -euo pipefail
converter=$1
command -v strace >/dev/null || { echo "strace is not installed"; exit 77; }

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 777 "$work/t"  # the trace, written by strace as whoever runs the converter
cp "$converter" "$work/tavrin-convert"
# More ADIF than the converter holds before it writes, so that it writes more than once.
for ((i = 0; i < 2000; i++)); do
  printf '2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,,\r\n'
done >"$work/wsjtx.log"
chmod 755 "$work/tavrin-convert"
chmod 644 "$work/wsjtx.log"
printf 'WSJT-X ADIF Export\r\n<eoh>\r\n<call:5>OLD01<eor>\r\n' >"$work/old.adi"
"$work/tavrin-convert" --codepage windows-1252 -o "$work/new.adi" "$work/wsjtx.log" >/dev/null

runs=0
failures=0
declare -A road_runs
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ROAD SYSCALL WHEN ERROR: one conversion with that call failed; returns 1 once the run
# makes fewer such calls than WHEN.
run() {
  local road=$1 call=$2 when=$3 error=$4
  local folder="$work/$road"
  rm -rf "$folder"
  mkdir "$folder"
  cp "$work/old.adi" "$folder/wsjtx_log.adi"
  local as=()
  if [[ $road == in-place ]]; then
    chmod 666 "$folder/wsjtx_log.adi"
    chmod 555 "$folder"
    [[ $(id -u) -eq 0 ]] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  local status=0
  rm -f "$work/t/trace"
  "${as[@]}" strace -f -qq -o "$work/t/trace" -e trace="$call" \
    -e inject="$call:error=$error:when=$when" \
    "$work/tavrin-convert" --codepage windows-1252 -o "$folder/wsjtx_log.adi" \
    "$work/wsjtx.log" >"$work/out" 2>"$work/err" || status=$?
  chmod 755 "$folder"
  grep -q INJECTED "$work/t/trace" || return 1
  runs=$((runs + 1))
  road_runs[$road]=$((${road_runs[$road]:-0} + 1))
  local what="$road, $call #$when failing with $error"
  local listing
  listing=$(ls -A "$folder")
  [[ $listing == wsjtx_log.adi ]] || fail "$what: the folder holds: $listing"
  if [[ $status -eq 0 ]]; then
    cmp -s "$folder/wsjtx_log.adi" "$work/new.adi" || fail "$what: success, but not the new ADIF"
  elif grep -q -e "written, but" -e "(standard output)" "$work/err"; then
    # The file is in place; what failed came after it (the flush, or the summary).
    cmp -s "$folder/wsjtx_log.adi" "$work/new.adi" || fail "$what: $(cat "$work/err")"
  else
    cmp -s "$folder/wsjtx_log.adi" "$work/old.adi" ||
      fail "$what: failed ($(cat "$work/err")) and the old file changed"
  fi
  if [[ $error == EINTR && ($call == fsync || $call == rename) && $status -ne 0 ]]; then
    fail "$what: an interrupted call failed the conversion: $(cat "$work/err")"
  fi
  return 0
}

calls=(openat read pread64 write pwrite64 sendfile fstat newfstatat lseek fallocate ftruncate
  fsync fchmod fchown linkat link rename sync_file_range close)
for road in replace in-place; do
  for call in "${calls[@]}"; do
    for error in EIO ENOSPC EINTR; do
      when=1
      while run "$road" "$call" "$when" "$error"; do when=$((when + 1)); done
    done
  done
done
# Standard output past the spool's memory is copied out of its unnamed file by the kernel;
# where the kernel refuses that copy (sendfile's EINVAL on an output it cannot take), the
# spool reads the file back itself. Either way the ADIF arrives once, to a file and to a pipe.
for ((i = 0; i < 6000; i++)); do
  printf '2020-08-09,10:15:00,2020-08-09,10:16:15,N0CALL,FN42,14.074000,FT8,-08,-12,50,tnx,Bob\r\n'
done >"$work/big.log"
"$work/tavrin-convert" --codepage windows-1252 -o "$work/big.adi" "$work/big.log" >/dev/null
[[ $(stat -c %s "$work/big.adi") -gt 1048576 ]] || fail "the ADIF of big.log fits the spool's memory"
for to in file pipe; do
  rm -f "$work/t/trace" "$work/out"
  what="standard output to a $to, sendfile refused"
  status=0
  if [[ $to == file ]]; then
    strace -f -qq -o "$work/t/trace" -e trace=sendfile -e inject=sendfile:error=EINVAL:when=1 \
      "$work/tavrin-convert" --codepage windows-1252 -o - "$work/big.log" >"$work/out" \
      2>"$work/err" || status=$?
  else
    strace -f -qq -o "$work/t/trace" -e trace=sendfile -e inject=sendfile:error=EINVAL:when=1 \
      "$work/tavrin-convert" --codepage windows-1252 -o - "$work/big.log" 2>"$work/err" |
      cat >"$work/out" || status=$?
  fi
  runs=$((runs + 1))
  grep -q INJECTED "$work/t/trace" || fail "$what: the converter made no sendfile call"
  [[ $status -eq 0 ]] || fail "$what: exit status $status: $(cat "$work/err")"
  cmp -s "$work/out" "$work/big.adi" || fail "$what: the output is not the ADIF, once"
done

echo "$runs runs with one failing system call each (replace: ${road_runs[replace]:-0}, in place: ${road_runs[in-place]:-0})"
echo "$((runs - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
