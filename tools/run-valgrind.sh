#!/usr/bin/env bash
# Runs every GoogleTest executable of the Linux test suite once, whole, under
# valgrind's memcheck (--leak-check=full); fails on any memory error or leak.
# The executables are those ctest knows of in the build tree; with no
# argument the "default" preset is configured and built first (build/default),
# with a build folder as argument that tree is used as it is.
# Installs the Debian packages it needs when run as root; otherwise prints
# the apt-get line to run.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD

. tools/ensure-packages.sh
ensure_packages "${KRDBM_BUILD_PACKAGES[@]}" valgrind jq

if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  cmake --preset default
  cmake --build --preset default
  build=$root/build/default
fi

# The executables behind the discovered GoogleTest cases.
mapfile -t executables < <(ctest --test-dir "$build" --show-only=json-v1 |
  jq -r '.tests[] | select(any(.command[]?; startswith("--gtest_filter"))) | .command[0]' | sort -u)
if ((${#executables[@]} == 0)); then
  echo "no GoogleTest executables found in $build" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/krdbm-valgrind.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local executable=$1 scratch=$2
  local name
  name=$(basename "$executable")
  mkdir -p "$scratch/$name/tmp"
  # nouserintercepts: a test program that replaces operator new or malloc
  # itself (the allocation test does, to count calls) keeps its own; valgrind
  # still tracks the C library's allocations underneath them.
  if KRDBM_TEST_TMPDIR="$scratch/$name/tmp" \
     valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
       --soname-synonyms=somalloc=nouserintercepts --suppressions="$KRDBM_VALGRIND_SUPPRESSIONS" \
       --track-origins=yes --num-callers=30 --log-file="$scratch/$name/valgrind.log" \
       "$executable" >"$scratch/$name/output.log" 2>&1; then
    echo "$name: clean"
  else
    echo "$name: FAILED"
    echo "--- valgrind ---"; tail -n 80 "$scratch/$name/valgrind.log"
    echo "--- output ---"; tail -n 40 "$scratch/$name/output.log"
    return 1
  fi
}
export -f run_one
export KRDBM_VALGRIND_SUPPRESSIONS=$root/tools/valgrind.supp

jobs=$(nproc)
printf '%s\n' "${executables[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$scratch"
