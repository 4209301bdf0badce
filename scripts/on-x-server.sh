#!/usr/bin/env bash
# Runs a command on an X server of its own and ends the server after it:
#   scripts/on-x-server.sh "SERVER ARGUMENTS" COMMAND [ARGUMENT...]
# Xvfb picks a free display itself and names it once it accepts clients (-displayfd), so two
# runs at once, or a run that starts while another's server is still going away, never meet on
# one display, as they can when a free number is guessed from lock files. Nor does the server
# reset when its last client leaves: a client connecting just then would be turned away.
set -euo pipefail
server_args=$1
shift

work=$(mktemp -d)
server=""
stop_server() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_server EXIT

# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$work/display" 2>"$work/log" &
server=$!
display=""
for _ in $(seq 200); do
  if IFS= read -r display <"$work/display" && [[ -n $display ]]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$work/log" >&2
    echo "on-x-server.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ -z $display ]]; then
  cat "$work/log" >&2
  echo "on-x-server.sh: Xvfb named no display" >&2
  exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
if ! kill -0 "$server" 2>/dev/null; then
  cat "$work/log" >&2
  echo "on-x-server.sh: Xvfb ended before the command did" >&2
  [[ $status -ne 0 ]] || status=1
fi
exit "$status"
