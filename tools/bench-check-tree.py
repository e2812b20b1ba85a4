#!/usr/bin/env python3
"""Times `krdbm-tiles check` side by side with what reading the directories
costs, on generated trees with a warm cache, and measures its peak memory.
Called by tools/run-benchmarks.sh.

    bench-check-tree.py [--part floor|per-tile] [--runs N] [--jobs N]
                        [--targets FILE] KRDBM_TILES WORK_DIR

The floor part makes three pyramids of 1 048 575 empty tiles in WORK_DIR:
levels 0 to 9 of 2^n rows by 3 * 2^n columns with one directory per level
(the last holds 786 432 tiles), the same grid with one directory per row,
and three datasets of levels 0 to 9 of 2^n by 2^n with one directory per
level (the last holds 262 144). On each, after a warm-up round, RUNS rounds
(default 9) each run once, in alternating order: the listing floor
(bench/listing_floor.c, one getdents64 read of every directory),
`check --method list` in 1 and N jobs (default the machine's hardware
threads, at most 15), `find DIR -type f | wc -l` and a Python `os.scandir`
walk (bench/scandir-walk.py). The times are medians; a ratio is the median
of the rounds' ratios, so a drift of the machine's speed sways it little.
Then one level of 8192 x 4096 tiles holding 16 files against a record of
one tile, the same level without files (peak memory), and 1500 datasets of
63 tiles in 256 threads.

The per-tile part checks the layout of one directory per tile (pattern
`$(ROW)/$(COL)/t.t`): 4096 x 1024 and 16384 x 256 tiles whose directories
do not exist, and 256 x 128 tiles that are all there (32 768 directories),
each with both methods in 1, N and 256 threads, the two methods in turns,
2 rounds after a warm-up (the status queries of 4 million tiles in one
thread take seconds; their ratio to the list method stays far from 1).

Peak memory is GNU time's (`/usr/bin/time -f %M`, the figure `-v` prints as
"Maximum resident set size"). The trees are made once in WORK_DIR (a marker
beside each says it is complete) and left there: the caller removes them.
With --targets the figures that have a target are written to FILE as JSON,
one row each (tools/run-benchmarks.sh prints them with PASS or FAIL).
"""
import argparse
import functools
import json
import multiprocessing
import os
import signal
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "bench"))
from benchtargets import Targets  # noqa: E402

TIME = "/usr/bin/time"
print = functools.partial(print, flush=True)

options = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
options.add_argument("--part", choices=("floor", "per-tile"), action="append",
                     help="run only this part (may be given twice); both by default")
options.add_argument("--runs", type=int, default=9, help="rounds after the warm-up on the pyramids")
options.add_argument("--jobs", type=int, default=min(15, os.cpu_count() or 1), help="the many-threads job count")
options.add_argument("--targets", help="write the figures that have a target to this JSON file")
options.add_argument("tiles_program")
options.add_argument("work")
arguments = options.parse_args()
tiles_program = os.path.abspath(arguments.tiles_program)
floor_program = os.path.join(os.path.dirname(tiles_program), "krdbm_listing_floor")
work = os.path.abspath(arguments.work)
jobs = str(arguments.jobs)
targets = Targets()

# A pyramid's levels as (rows, columns).
wide_levels = [(1 << n, 3 << n) for n in range(10)]
square_levels = [(1 << n, 1 << n) for n in range(10)]
per_level = "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)"
per_row = "L%02d$(LEVEL)/R$(ROW)/C$(COL).$(FILEFORMAT)"


def load():
    return "load average %.2f, %.2f, %.2f" % os.getloadavg()


def fill(task):
    """Makes one level's empty tiles: (folder, rows, columns, one directory
    per row, only these (row, column) or None for all)."""
    folder, rows, columns, row_directories, only = task
    tiles = only or ((row, column) for row in range(rows) for column in range(columns))
    os.makedirs(folder, exist_ok=True)
    if row_directories:
        for row in range(rows):
            os.makedirs(os.path.join(folder, "R%d" % row), exist_ok=True)
    directory = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for row, column in tiles:
            name = ("R%d/C%d.dds" if row_directories else "R%d_C%d.dds") % (row, column)
            os.close(os.open(name, os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=directory))
    finally:
        os.close(directory)


def make_trees(trees):
    """Makes each (root, [task...]) not yet complete, its levels in parallel
    (at most 8 processes), the largest first: one directory's files are made
    one after the other whoever makes them."""
    pending = [(root, tasks) for root, tasks in trees if not os.path.exists(root + ".complete")]
    if not pending:
        return
    start = time.perf_counter()
    tasks = sorted((task for _, group in pending for task in group),
                   key=lambda task: -(len(task[4]) if task[4] else task[1] * task[2]))
    # Ctrl-C reaches the makers too: the script alone answers it.
    with multiprocessing.Pool(min(8, os.cpu_count() or 1), signal.signal, (signal.SIGINT, signal.SIG_IGN)) as pool:
        pool.map(fill, tasks, chunksize=1)
    for root, _ in pending:
        os.makedirs(root, exist_ok=True)
        open(root + ".complete", "w").close()
    print("(made %d trees in %.1f s)" % (len(pending), time.perf_counter() - start))


def level_tasks(root, levels, row_directories=False):
    return [(os.path.join(root, "L%02d" % n), rows, columns, row_directories, None)
            for n, (rows, columns) in enumerate(levels)]


def dataset(name, root, levels, pattern=per_level):
    return {"name": name, "rootPath": root, "fileFormat": "dds", "pattern": pattern, "coordSys": "EPSG:4326",
            "firstLevel": 0,
            "levels": [{"name": "L%02d" % n, "columns": c, "rows": r} for n, (r, c) in enumerate(levels)],
            "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"}}


def record(name, datasets):
    path = os.path.join(work, name)
    with open(path, "w") as out:
        json.dump({"database": "bench", "datasets": datasets}, out, separators=(",", ":"))
    return path


def run(command):
    """Wall time, peak RSS (MB), exit code and stdout of one run; stderr is
    discarded. The peak is GNU time's where it is installed: wait4's figure
    for a child of this script also counts the Python image it was forked
    from (about 15 MB)."""
    report = os.path.join(work, ".peak")
    measured = os.path.exists(TIME)
    if measured:
        command = [TIME, "-o", report, "-f", "%M"] + list(command)
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.stdout.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    peak = usage.ru_maxrss / 1024.0
    if measured:
        with open(report) as lines:
            # GNU time writes "Command exited with non-zero status N" first.
            peak = int(lines.read().split()[-1]) / 1024.0
    return elapsed, peak, process.returncode, output


class Command:
    def __init__(self, name, argv, code=0, output=None):
        self.name, self.argv, self.code, self.output = name, argv, code, output


def rounds(commands, runs, warm_up=True):
    """Runs every command once per round: a warm-up round, then `runs`
    rounds, every other one in reverse order so that no command always
    follows the same one. Returns each recorded round's times by name and
    the largest peak RSS of each command."""
    recorded = []
    peaks = {command.name: 0.0 for command in commands}
    for number in range(0 if warm_up else 1, runs + 1):
        times = {}
        for command in (commands if number % 2 == 0 else commands[::-1]):
            elapsed, peak, code, output = run(command.argv)
            if code != command.code:
                sys.exit("%s: exit code %d, expected %d" % (" ".join(command.argv), code, command.code))
            if command.output is not None and output.split() != [str(command.output).encode()]:
                sys.exit("%s: printed %r, expected %d" % (" ".join(command.argv), output[:80], command.output))
            times[command.name] = elapsed
            peaks[command.name] = max(peaks[command.name], peak)
        if number > 0:
            recorded.append(times)
    return recorded, peaks


def median(recorded, name):
    return statistics.median(times[name] for times in recorded)


def ratio(recorded, a, b):
    """The median over the rounds of a's time over b's in the same round."""
    return statistics.median(times[a] / times[b] for times in recorded)


def floor_part():
    root = lambda name: os.path.join(work, name)
    sets = [os.path.join(root("datasets"), "d%d" % d) for d in range(3)]
    # (label, short label, folder, the tree's levels to make, the record's datasets)
    layouts = (
        ("one directory per level (largest 786 432)", "per level", "per-level",
         level_tasks(root("per-level"), wide_levels), [dataset("pyramid", root("per-level"), wide_levels)]),
        ("one directory per row", "per row", "per-row", level_tasks(root("per-row"), wide_levels, True),
         [dataset("pyramid", root("per-row"), wide_levels, per_row)]),
        ("3 datasets, directories of 262 144", "3 datasets", "datasets",
         [task for folder in sets for task in level_tasks(folder, square_levels)],
         [dataset("d%d" % d, folder, square_levels) for d, folder in enumerate(sets)]))
    sparse_tiles = [(i * 256 + 5, i * 512 + 17) for i in range(16)]
    make_trees([(root(folder), tasks) for _, _, folder, tasks, _ in layouts] +
               [(root("sparse"), [(os.path.join(root("sparse"), "L00"), 4096, 8192, False, sparse_tiles)]),
                (root("one-tile"), [(os.path.join(root("one-tile"), "L00"), 1, 1, False, None)])])
    tile_count = sum(r * c for r, c in wide_levels)
    check = [tiles_program, "--no-progress", "check", "--method", "list"]
    scandir_walk = os.path.join(here, "..", "bench", "scandir-walk.py")

    print("\nkrdbm-tiles check next to the floor of reading the directories, %d tiles, warm cache; medians of"
          " %d rounds after a warm-up, ratios the medians of each round's (%s):" % (tile_count, arguments.runs, load()))
    print("  %-42s %8s %8s %8s %8s %8s  %7s %7s %7s %7s" % (
        "layout", "C floor", "1 job", "%s jobs" % jobs, "find", "scandir", "/floor", "/find", "/scandir",
        "%s/1" % jobs))
    results = {}
    for label, short, folder, _, datasets in layouts:
        path = record(folder + ".json", datasets)
        commands = [Command("floor", [floor_program, root(folder)], output=tile_count),
                    Command("list1", check + [path, "--jobs", "1"]),
                    Command("listN", check + [path, "--jobs", jobs]),
                    Command("find", ["sh", "-c", "find '%s' -type f | wc -l" % root(folder)], output=tile_count),
                    Command("scandir", [sys.executable, scandir_walk, root(folder)], output=tile_count)]
        recorded, peaks = rounds(commands, arguments.runs)
        results[folder] = recorded, peaks
        print("  %-42s %6.3f s %6.3f s %6.3f s %6.3f s %6.3f s  %7.3f %7.3f %7.3f %7.3f" % (
            (label,) + tuple(median(recorded, c.name) for c in commands) +
            (ratio(recorded, "list1", "floor"), ratio(recorded, "list1", "find"),
             ratio(recorded, "list1", "scandir"), ratio(recorded, "listN", "list1"))))
        targets.at_most("list, 1 job / C floor, %s" % short, ratio(recorded, "list1", "floor"), 1.15)
        targets.at_most("list, 1 job / find, %s" % short, ratio(recorded, "list1", "find"), 0.6)
        targets.below("list, 1 job / Python scandir walk, %s" % short, ratio(recorded, "list1", "scandir"), 1)
    print("  (1 job, %s jobs: check --method list; find: find DIR -type f | wc -l; scandir: bench/scandir-walk.py)"
          % jobs)
    targets.at_most("3 datasets of 262 144: %s jobs / 1 job" % jobs,
                    ratio(results["datasets"][0], "listN", "list1"), 0.5)
    targets.at_most("one directory of 786 432: %s jobs / 1 job" % jobs,
                    ratio(results["per-level"][0], "listN", "list1"), 0.8)

    # The grid against the files: a large level that holds a handful.
    one_tile = record("one-tile.json", [dataset("one", root("one-tile"), [(1, 1)])])
    sparse = record("sparse.json", [dataset("sparse", root("sparse"), [(4096, 8192)])])
    os.makedirs(root("empty"), exist_ok=True)
    empty = record("empty.json", [dataset("empty", root("empty"), [(4096, 8192)])])
    # Short and relative to the record's folder: a record file holds at most
    # 1 MiB and 65 536 pattern characters in all (1500 patterns of 43).
    many = record("many.json", [{
        "name": "p%d" % d, "rootPath": "per-level", "fileFormat": "dds", "pattern": per_level,
        "levels": {"count": 3, "columns": 3, "rows": 1, "namePrefix": "L"},
        "coverage": {"origin": [-180, -90], "extent": [360, 180]}} for d in range(1500)])
    grid_runs = max(1, min(arguments.runs, 3))
    recorded, peaks = rounds([Command("sparse", check + [sparse, "--jobs", "1"], code=1),
                              Command("one", check + [one_tile, "--jobs", "1"])], grid_runs)
    print("\n  8192 x 4096 tiles holding 16 files, 1 job: %.3f s; a one-tile record: %.3f s; ratio %.2f"
          " (medians of %d rounds)" % (median(recorded, "sparse"), median(recorded, "one"),
                                       ratio(recorded, "sparse", "one"), grid_runs))
    targets.at_most("8192 x 4096 with 16 files / a one-tile record", ratio(recorded, "sparse", "one"), 3)
    recorded, peaks = rounds([Command("empty", check + [empty, "--jobs", "1"], code=1),
                              Command("many", [tiles_program, "--no-progress", "check", many, "--jobs", "256"])],
                             1, warm_up=False)
    print("  8192 x 4096 tiles without files, 1 job: %.3f s, peak RSS %.1f MB" % (
        median(recorded, "empty"), peaks["empty"]))
    print("  1500 datasets of 63 tiles, 256 jobs: %.3f s, peak RSS %.1f MB" % (
        median(recorded, "many"), peaks["many"]))
    level_peaks = results["per-level"][1]
    print("  peak RSS, one directory per level: 1 job %.1f MB, %s jobs %.1f MB" % (
        level_peaks["list1"], jobs, level_peaks["listN"]))
    level_peak = max(level_peaks["list1"], level_peaks["listN"])
    targets.at_most("peak RSS, 1 M tiles per level, 1 and %s jobs" % jobs, level_peak, 64, "%.1f MB" % level_peak,
                    "≤ 64 MB")
    targets.at_most("peak RSS, 8192 x 4096 without files", peaks["empty"], 32, "%.1f MB" % peaks["empty"], "≤ 32 MB")
    print("(%s)" % load())


def per_tile_part():
    pattern = "$(ROW)/$(COL)/t.t"
    nothing = os.path.join(work, "per-tile-nothing")
    os.makedirs(nothing, exist_ok=True)
    full = os.path.join(work, "per-tile-full")
    if not os.path.exists(full + ".complete"):
        for row in range(128):
            for column in range(256):
                folder = os.path.join(full, str(row), str(column))
                os.makedirs(folder, exist_ok=True)
                os.close(os.open(os.path.join(folder, "t.t"), os.O_CREAT | os.O_WRONLY, 0o644))
        open(full + ".complete", "w").close()
    cases = (("4096 x 1024, no directories", [dataset("t", nothing, [(1024, 4096)], pattern)], 1),
             ("16384 x 256, no directories", [dataset("t", nothing, [(256, 16384)], pattern)], 1),
             ("256 x 128, all there", [dataset("t", full, [(128, 256)], pattern)], 0))
    runs = max(1, min(arguments.runs, 2))
    print("\nkrdbm-tiles check, one directory per tile, medians of %d rounds after a warm-up (%s):" % (runs, load()))
    print("  %-28s %4s  %9s  %9s  %9s  %8s  %8s" % ("tiles", "jobs", "list", "stat", "list/stat",
                                                  "list RSS", "stat RSS"))
    largest = 0.0
    for number, (name, datasets, code) in enumerate(cases):
        path = record("per-tile-%d.json" % number, datasets)
        for job_count in ("1", jobs, "256"):
            commands = [Command(method, [tiles_program, "--no-progress", "check", path, "--method", method,
                                         "--jobs", job_count], code=code) for method in ("list", "stat")]
            recorded, peaks = rounds(commands, runs)
            largest = max(largest, peaks["list"], peaks["stat"])
            print("  %-28s %4s  %7.3f s  %7.3f s  %9.3f  %5.1f MB  %5.1f MB" % (
                name, job_count, median(recorded, "list"), median(recorded, "stat"),
                ratio(recorded, "list", "stat"), peaks["list"], peaks["stat"]))
    targets.at_most("peak RSS, one directory per tile, any jobs", largest, 64, "%.1f MB" % largest, "≤ 64 MB")
    print("(%s)" % load())


def main():
    os.makedirs(work, exist_ok=True)
    parts = arguments.part or ("floor", "per-tile")
    if "floor" in parts:
        floor_part()
    if "per-tile" in parts:
        per_tile_part()
    if arguments.targets:
        targets.write(arguments.targets)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(130)
