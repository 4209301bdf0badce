#!/usr/bin/env bash
# Checks the bash completion of tavrin-convert against the program itself:
#   completion-test.sh COMPLETION_FILE TAVRIN_CONVERT
# Every option that --help lists is offered and nothing else; every code page offered is one
# the program takes; file names are offered for the log and the output.
set -euo pipefail
completion=$(realpath "$1")
program=$(realpath "$2")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion"
[[ $(complete -p tavrin-convert) == *"-F _tavrin_convert"* ]] ||
  fail "sourcing it registers no completion for tavrin-convert"

# The words of the command line as bash hands them over, the last one being completed; prints
# the offers sorted, on one line.
offers() {
  COMP_WORDS=(tavrin-convert "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _tavrin_convert
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}
expect() {
  local want=$1
  shift
  local got
  got=$(offers "$@")
  [[ $got == "$want" ]] || fail "tavrin-convert $* <Tab>: offered '$got', not '$want'"
}

# The options, both ways against --help: a new option needs its completion.
help_options=$("$program" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | tr -s ', ' '\n' |
  grep -E '^-' | sort -u | paste -sd ' ' -)
[[ -n $help_options ]] || fail "no options found in --help"
expect "$({ tr ' ' '\n' <<<"$help_options"; echo --; } | sort | paste -sd ' ' -)" -
expect "--check --codepage" --c
expect "--codepage" --co
expect "--check" --station-callsign DF7CB --ch

# Code page names, in each way bash may split "--codepage=NAME", and in any case.
expect "windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1255 \
windows-1256 windows-1257 windows-1258" --codepage windows-125
expect "koi8-r koi8-u" --codepage = koi
expect "--codepage=koi8-r --codepage=koi8-u" --codepage=koi
expect "utf-8" --codepage UTF
expect "" --station-callsign ""
expect "" --my-gridsquare J

# Each name offered is one the program takes: an unknown code page is wrong usage (2), while
# an empty log is an ordinary failure (1).
for name in $(offers --codepage ""); do
  status=0
  "$program" --codepage "$name" --check - </dev/null >/dev/null 2>&1 || status=$?
  [[ $status -ne 2 ]] || fail "tavrin-convert does not take the offered code page '$name'"
done

# File names, for the log, for the output and after "--", where a name may begin with '-'.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch wsjtx.log wsjtx_log.adi -- -odd.log
mkdir logs
expect "logs" l
expect "wsjtx.log wsjtx_log.adi" ws
expect "wsjtx_log.adi" -o wsjtx_l
expect "--output=wsjtx_log.adi" --output=wsjtx_l
expect "wsjtx_log.adi" --merge wsjtx_l
expect "--not-in=wsjtx_log.adi" --not-in=wsjtx_l
expect "-odd.log" --check -- -
expect "-odd.log" -- -o

if [[ $failures -gt 0 ]]; then
  echo "$failures completion checks failed" >&2
  exit 1
fi
echo "the completion offers every option of --help, code pages the program takes and files"
