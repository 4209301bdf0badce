#!/usr/bin/env bash
# Installs what is missing, builds Tavrin and starts it. With arguments it runs the
# command-line converter instead, in the folder it was called from:
#   ./run.sh path/to/wsjtx.log [-o OUT] [--codepage NAME] [--check]
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
root=$PWD
# Keep standard output for the converter, which may write the ADIF file there ("-o -").
scripts/install-deps.sh >&2
scripts/build.sh build >/dev/null
if [[ $# -gt 0 ]]; then
  cd "$caller"
  exec "$root/build/cli/tavrin-convert" "$@"
fi
if [[ -x build/ui/Tavrin ]]; then
  exec build/ui/Tavrin
fi
echo "Built build/cli/tavrin-convert; the window is not built yet."
