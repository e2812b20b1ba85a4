#!/usr/bin/env bash
# Every benchmark figure in one run, ending with a table of the figures that
# have a target, each PASS or FAIL (bench/benchtargets.py; a benchmark fails
# no build). Configures and builds the bench preset (optimised, into
# build/bench), then:
#
# - krdbm_bench: ten repetitions of each benchmark, interleaved in random
#   order so that a change of load on the machine favours none, medians
#   reported (on a virtual machine one status query's time varies by 10 to
#   20 % from one repetition to the next); the ratios of tile filename
#   resolution to its bare status queries and of the check's two methods and
#   thread counts, each also timed in alternating turns inside one
#   benchmark, which a drift of the machine's speed does not sway;
# - tools/bench-check-tree.py: `krdbm-tiles check` on three layouts of a
#   1 048 575-tile pyramid side by side with the floor of reading the
#   directories (bench/listing_floor.c), `find` and a Python scandir walk, a
#   large grid that holds 16 files, the scaling with threads and the peak
#   memory; then the layout of one directory per tile in 1, 15 and 256
#   threads;
# - bench/share-bench.py (as root, with /dev/fuse): the requests of check
#   and resolve on a simulated share, with and without entry types.
#
# The generated trees go in a scratch folder (under $TMPDIR, /tmp if unset,
# or under --scratch DIR), removed at the end, also when the run is cut
# short; the share is always unmounted. Prints the machine and its load
# average first and last. Installs the Debian packages it needs when run as
# root; otherwise prints the apt-get line to run.
#
#   tools/run-benchmarks.sh [--callgrind] [--scratch DIR] [extra krdbm_bench arguments]
#
# --callgrind also counts, under valgrind, the instructions one getFilename
# call (first-directory hit) and one naive resolution execute outside the
# kernel, and those of the pyramid analysis per tile.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/ensure-packages.sh

callgrind=0
scratch_parent=${TMPDIR:-/tmp}
while (($#)); do
  case "$1" in
    --callgrind) callgrind=1; shift ;;
    --scratch) scratch_parent=${2:?--scratch takes a folder}; shift 2 ;;
    *) break ;;
  esac
done
started=$(date +%s)

# python3-fusepy (with libfuse2) for the simulated share of bench/latency-fs.py.
packages=(cmake ninja-build g++ libbenchmark-dev python3 time python3-fusepy)
((callgrind)) && packages+=(valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    apt_get update -q
    apt_get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

cmake --workflow --preset bench >/dev/null
bench=build/bench/bin/krdbm_bench

load() { sed 's/^\([^ ]*\) \([^ ]*\) \([^ ]*\).*/load average \1, \2, \3/' /proc/loadavg; }
echo "Started $(date -u '+%Y-%m-%d %H:%M UTC'), $(load)"
echo "Machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p'), kernel $(uname -r)," \
  "$(awk '/^MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory"
mkdir -p "$scratch_parent"
scratch=$(mktemp -d "$(realpath "$scratch_parent")/krdbm-bench.XXXXXX")
echo "Scratch folder: $scratch ($(findmnt -n -o FSTYPE -T "$scratch" 2>/dev/null || stat -f -c %T "$scratch"))"
json=$scratch/krdbm_bench.json
share_mount=$scratch/share/share-mount
# The share benchmark unmounts its file system itself; this is for a run
# cut short before it could (the file system's process ends with the mount).
# The scratch folder goes only once nothing is mounted in it, rm staying on
# its file system; its trees (a few million files) in parallel.
cleanup() {
  if mountpoint -q "$share_mount" 2>/dev/null; then
    umount "$share_mount" || umount -l "$share_mount"
  fi
  mountpoint -q "$share_mount" 2>/dev/null && return
  local tree
  for tree in "$scratch"/trees/*; do
    [ -d "$tree" ] && rm -rf --one-file-system "$tree" &
  done
  wait
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# krdbm_bench's trees (two pyramids of 349 525 files) go there too.
export KRDBM_TEST_TMPDIR=$scratch
"$bench" --benchmark_repetitions=10 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" "$scratch/filename-targets.json" <<'PY'
import json, sys
sys.path.insert(0, "bench")
from benchtargets import Targets
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
def ns(name):
    r = median[name]
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[r["time_unit"]]
    return r["real_time"] * scale
print("\nRatios timed in alternating turns inside one benchmark (medians of the repetitions):")
for name, what in (("BM_GetFilenameOverStat/afterMisses:0", "getFilename / status query, first-directory hit"),
                   ("BM_GetFilenameOverStat/afterMisses:1", "getFilename / 4 status queries, root hit after 3 misses"),
                   ("BM_CheckRatio/stat_over_list_rows/real_time", "check stat / list, 1 job, one directory per row"),
                   ("BM_CheckRatio/stat_over_list_flat/real_time", "check stat / list, 1 job, one directory per level"),
                   ("BM_CheckRatio/jobs1_over_jobs4_rows/real_time", "check list, 1 job / 4 jobs, one directory per row")):
    if name in median and "ratio" in median[name]:
        print(f"  {what}: {median[name]['ratio']:.3f}")
targets = Targets()
for arg, what in (("0", "first-directory hit"), ("1", "root after 3 misses")):
    name = "BM_GetFilenameOverStat/afterMisses:" + arg
    if name in median and "ratio" in median[name]:
        targets.at_most("getFilename / its status queries, " + what, median[name]["ratio"], 1.05)
targets.write(sys.argv[2])
print("\nMedians of real time per call, and the ratios of separate benchmarks:")
for a, b in (("BM_GetFilename_FirstDirHit", "BM_StatOnly"),
             ("BM_GetFilename_RootHitAfterMisses", "BM_StatOnly_x4"),
             ("BM_NaiveResolver", "BM_GetFilename_FirstDirHit"),
             ("BM_CheckPyramid/stat_rows/jobs:1/real_time", "BM_CheckPyramid/list_rows/jobs:1/real_time"),
             ("BM_CheckPyramid/stat_flat/jobs:1/real_time", "BM_CheckPyramid/list_flat/jobs:1/real_time"),
             ("BM_CheckPyramid/list_rows/jobs:1/real_time", "BM_CheckPyramid/list_rows/jobs:4/real_time"),
             ("BM_CheckPyramid/list_flat/jobs:1/real_time", "BM_CheckPyramid/list_flat/jobs:4/real_time"),
             ("BM_CheckPyramid/stat_rows/jobs:1/real_time", "BM_CheckPyramid/stat_rows/jobs:4/real_time")):
    if a in median and b in median:
        print(f"  {a} / {b} = {ns(a):.0f} ns / {ns(b):.0f} ns = {ns(a) / ns(b):.3f}")
PY

python3 tools/bench-check-tree.py --targets "$scratch/check-targets.json" \
  build/bench/bin/krdbm-tiles "$scratch/trees"

# The requests of check and resolve on a simulated share at 0 and 1 ms per
# request (bench/share-bench.py); it mounts a FUSE file system, so it needs
# root and /dev/fuse.
if [ "$(id -u)" -eq 0 ] && [ -c /dev/fuse ]; then
  /usr/bin/python3 bench/share-bench.py --targets "$scratch/share-targets.json" \
    build/bench/bin/krdbm-tiles "$scratch/share" 0 1
else
  echo
  echo "Share benchmark skipped: it mounts a FUSE file system (needs root and /dev/fuse)."
fi

if ((callgrind)); then
  echo
  for target in "krDBMGridDataset::getFilename(int, int, int, char*, unsigned int)" \
                "NaiveResolver::resolve"; do
    case "$target" in
      krDBM*) filter=BM_GetFilename_FirstDirHit caller=runGetFilename collect=$target ;;
      *) filter=BM_NaiveResolver caller=BM_NaiveResolver collect="$target*" ;;
    esac
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$collect" \
      "$bench" --benchmark_filter="^$filter\$" --benchmark_min_time=0.05 >/dev/null 2>&1
    # The function's instructions (callees included) in the benchmark loop's
    # calls, over the number of those calls; preConfigure's probe is left out.
    callgrind_annotate --tree=caller --inclusive=yes "$out" 2>/dev/null | python3 -c '
import re, sys
target, caller = sys.argv[1], sys.argv[2]
pending = []
for line in sys.stdin:
    m = re.match(r"\s*([\d,]+) \([^)]*\)\s+<\s+(.*)\(([\d,]+)x\)", line)
    if m:
        pending.append((int(m.group(1).replace(",", "")), m.group(2), int(m.group(3).replace(",", ""))))
        continue
    m = re.match(r"\s*[\d,]+ \([^)]*\)\s+\*\s+(.*)", line)
    if m and target in m.group(1):
        break
    pending = []
total = sum(ir for ir, name, n in pending if caller in name)
calls = sum(n for ir, name, n in pending if caller in name)
print(f"  {target}: {total} instructions in {calls} calls = {total / max(calls, 1):.0f} per call")
' "$target" "$caller"
    rm -f "$out"
  done
  # The pyramid analysis: one call (--benchmark_min_time=0 runs one
  # iteration), its instructions over the pyramid's tiles.
  for grid in doubling:1048575 thirds:2015539 uneven:1950599; do
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='tiles::PyramidAnalysis::run*' \
      "$bench" --benchmark_filter="^BM_PyramidAnalysis/${grid%%:*}\$" --benchmark_min_time=0 >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk -v grid="${grid%%:*}" -v tiles="${grid##*:}" '
      /PROGRAM TOTALS/ { gsub(",", "", $1); printf "  PyramidAnalysis::run, %s: %d instructions for %d tiles = %.1f per tile\n", grid, $1, tiles, $1 / tiles; exit }'
    rm -f "$out"
  done
fi

echo
took=$(($(date +%s) - started))
printf 'Targets (%s; the run took %d min %02d s before the clean-up):\n' "$(load)" $((took / 60)) $((took % 60))
python3 bench/benchtargets.py "$scratch/filename-targets.json" "$scratch/check-targets.json" \
  "$scratch/share-targets.json"
