#!/usr/bin/env bash
# Builds krdbm-tiles and runs it on the bundled example tile database: what
# the module makes of the record file, then a check of every tile with an SVG
# map of the holes (build/default/example-holes.svg). Installs the Debian
# packages it needs when run as root; otherwise prints the apt-get line.
set -euo pipefail

cd "$(dirname "$0")/.."
. tools/ensure-packages.sh
ensure_packages "${KRDBM_BUILD_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default --target krdbm-tiles

tiles=build/default/bin/krdbm-tiles
record=examples/terrain/terrain.json

"$tiles" info "$record"
echo
# The example misses a few tiles on purpose: exit 1 (tiles missing) is the
# expected answer; 2 is an error.
status=0
"$tiles" check "$record" --svg build/default/example-holes.svg || status=$?
echo
echo "SVG map of found and missing tiles: build/default/example-holes.svg"
[ "$status" -le 1 ]
