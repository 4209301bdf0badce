#!/usr/bin/env bash
# Installs what is missing, builds Tavrin and starts it. With a log file as argument it
# converts that log with tavrin-convert instead: ./run.sh path/to/wsjtx.log [options]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build >/dev/null
if [[ $# -gt 0 ]]; then
  exec build/cli/tavrin-convert "$@"
fi
if [[ -x build/ui/Tavrin ]]; then
  exec build/ui/Tavrin
fi
echo "Built build/cli/tavrin-convert; the window is not built yet."
