#!/usr/bin/env bash
# Builds the "fuzz" preset and runs every fuzz target for N seconds (default
# 60), all at once, each from a scratch copy of its committed seed corpus
# (fuzz/corpus/<target>) with the dictionary fuzz/krdbm.dict. Fails when any
# target reports a finding; the input that found it is kept under
# build/fuzz/findings/. Installs the Debian packages it needs when run as
# root; otherwise prints the apt-get line to run.
set -euo pipefail

seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
root=$PWD

. tools/ensure-packages.sh
ensure_packages "${KRDBM_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

cmake --workflow --preset fuzz

targets=(fuzz_pattern fuzz_address fuzz_format fuzz_records fuzz_image_size)
bin=$root/build/fuzz/bin
findings=$root/build/fuzz/findings
scratch=$(mktemp -d "${TMPDIR:-/tmp}/krdbm-fuzz.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$findings"

for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/corpus"
  cp "$root/fuzz/corpus/$target/"* "$scratch/$target/corpus/"
  # Runs inside its scratch folder, so anything a target leaves stays there.
  (cd "$scratch/$target" &&
    exec "$bin/$target" corpus \
      -dict="$root/fuzz/krdbm.dict" \
      -max_total_time="$seconds" \
      -timeout=10 \
      -rss_limit_mb=4096 \
      -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" \
      >"$scratch/$target/log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then status=clean; else status=FINDING; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target/log")
  printf '%-14s %-8s %s executions in %s s\n' "$target" "$status" "${runs:-?}" "$seconds"
  if [ "$status" != clean ]; then
    echo "--- $target log (end) ---"
    tail -n 60 "$scratch/$target/log"
    echo "--- findings: $findings/$target-*"
  fi
done
pids=()
exit "$failed"
