#!/usr/bin/env bash
# Installs what is missing, builds Tavrin and starts it. With arguments it runs the
# command-line converter instead, in the folder it was called from:
#   ./run.sh path/to/wsjtx.log [-o OUT] [--codepage NAME] [--check]
# It builds only the program it starts, in build-run/: no tests, benchmarks or manual pages
# (./test.sh builds those in build/), and no debug information, which costs a fifth of the
# compile time.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
root=$PWD
dir=build-run
if [[ $# -gt 0 ]]; then target=tavrin-convert; else target=Tavrin; fi

# Standard output stays the converter's, which may write the ADIF file there ("-o -"): all
# that comes before goes to standard error.
scripts/install-deps.sh >&2
if [[ ! -f $dir/build.ninja ]]; then echo "Configuring $dir/" >&2; fi
configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_MANUAL_PAGES=OFF \
  >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  exit 1
fi
cmake --build "$dir" --target "$target" --parallel "$(nproc)" >&2
rm -f "$configure_log"
trap - EXIT

if [[ $target == tavrin-convert ]]; then
  cd "$caller"
  exec "$root/$dir/cli/tavrin-convert" "$@"
fi
exec "$dir/ui/Tavrin"
