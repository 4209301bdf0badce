#!/usr/bin/env bash
# Takes docs/screenshot.png: starts Tavrin on a virtual X display with a made-up log open and
# captures the screen, which the window fills. Run it again after a change to the window.
# Usage: scripts/screenshot.sh [build-dir] [log]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
log=$(realpath "${2:-tests/ui/fixtures/wsjtx.log}")
out=docs/screenshot.png
[[ -x "$build/ui/Tavrin" ]] || scripts/build.sh "$build" >/dev/null

mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Without a window manager the window has no frame and sits at the top left; a screen of the
# window's size shows exactly the window.
cat >"$work/capture.sh" <<'INNER'
set -euo pipefail
"$2" "$1" &
program=$!
# Wait until the window is mapped and painted, then a little longer for the log to load.
for _ in $(seq 50); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Tavrin"' && break
  sleep 0.2
done
sleep 1.5
import -window root "$3"
kill "$program"
wait "$program" 2>/dev/null || true
INNER

scripts/on-x-server.sh "-screen 0 530x372x24 -dpi 96" \
  env XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb \
  bash "$work/capture.sh" "$log" "$(realpath "$build/ui/Tavrin")" "$work/shot.png"
mv "$work/shot.png" "$out"
echo "Wrote $out"
