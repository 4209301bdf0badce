#!/usr/bin/env bash
# Fails when Tavrin could start another program: no shell, no exec, no process launcher,
# neither in its sources nor among the symbols its binaries import.
#   scripts/check-no-shell.sh SOURCE_ROOT [BINARY...]
set -euo pipefail
root=$1
shift
status=0

calls='(^|[^[:alnum:]_])(system|popen|execl|execle|execlp|execv|execve|execvp|execvpe|posix_spawn|posix_spawnp|fork|vfork|wordexp)\('
if grep -rnE "$calls|QProcess|QDesktopServices" "$root/core" "$root/cli" "$root/ui"; then
  echo "the lines above could start another program" >&2
  status=1
fi

symbols=' (system|popen|execl|execle|execlp|execv|execve|execvp|execvpe|posix_spawn|posix_spawnp|fork|vfork|wordexp)(@.*)?$'
for binary in "$@"; do
  if nm -D --undefined-only "$binary" | grep -E "$symbols|QProcess|QDesktopServices"; then
    echo "$binary imports the symbols above" >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "no shell, exec or process launcher in the sources or in: $*"
exit $status
