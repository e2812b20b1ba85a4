#!/usr/bin/env python3
"""Times `krdbm-tiles check` against `find DIR -type f | wc -l` on one tree
and measures the check's peak memory. Called by tools/run-benchmarks.sh.

    bench-check-tree.py [--per-tile] KRDBM_TILES WORK_DIR [RUNS]

The tree is a pyramid of 1 048 575 empty tiles, levels 0 to 9 of 2^n rows by
3 * 2^n columns, one directory per level (the last holds 786 432 tiles). A
second record has one level of 8192 x 4096 tiles and no files (checked by
listing, and with the JSON report); a third holds 1500 datasets of the
pyramid's levels 0 to 2 (63 tiles each), checked in 256 threads. The
commands run in RUNS rounds (default 5) after one warm-up round, each round
running every command once, with a warm cache; the medians of the wall time
are printed, with the ratios, and the largest peak resident set size of each
check.

Then the layout of one directory per tile (pattern `$(ROW)/$(COL)/t.t`):
4096 x 1024 and 16384 x 256 tiles whose directories do not exist, and
256 x 128 tiles that are all there (32 768 directories, made once), each
checked with both methods in 1, 15 and 256 threads, the two methods in
turns. With --per-tile only that part runs. The load average is printed
before and after each part: other work on the machine sways the times.
"""
import functools
import json
import os
import statistics
import subprocess
import sys
import time

arguments = [a for a in sys.argv[1:] if a != "--per-tile"]
per_tile_only = len(arguments) < len(sys.argv) - 1
tiles_program, work = arguments[0], os.path.abspath(arguments[1])
runs = int(arguments[2]) if len(arguments) > 2 else 5
tree = os.path.join(work, "pyramid")
levels = [(1 << n, 3 << n) for n in range(10)]


def make_tree():
    marker = os.path.join(tree, ".complete")
    if os.path.exists(marker):
        return
    for n, (rows, columns) in enumerate(levels):
        folder = os.path.join(tree, "L%02d" % n)
        os.makedirs(folder, exist_ok=True)
        for row in range(rows):
            for column in range(columns):
                os.close(os.open(os.path.join(folder, "R%d_C%d.dds" % (row, column)), os.O_CREAT | os.O_WRONLY, 0o644))
    open(marker, "w").close()


def record(name, root, level_list, pattern="L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)"):
    path = os.path.join(work, name)
    with open(path, "w") as out:
        json.dump({"database": "bench", "datasets": [{
            "name": "pyramid", "rootPath": root, "fileFormat": "dds",
            "pattern": pattern, "coordSys": "EPSG:4326",
            "firstLevel": 0,
            "levels": [{"name": "L%02d" % n, "columns": c, "rows": r} for n, (r, c) in enumerate(level_list)],
            "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"}}]}, out)
    return path


TIME = "/usr/bin/time"


def run(command, shell=False):
    """Wall time and peak RSS (MB) of one run; the output is discarded. The
    peak is GNU time's (`-f %M`) where it is installed: wait4's figure for a
    child of this script also counts the Python image it was forked from
    (about 15 MB)."""
    measured = os.path.exists(TIME) and not shell
    report = os.path.join(work, ".peak") if measured else None
    if measured:
        command = [TIME, "-o", report, "-f", "%M"] + list(command)
    start = time.perf_counter()
    process = subprocess.Popen(command, shell=shell, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    peak = usage.ru_maxrss / 1024.0
    if measured:
        with open(report) as lines:
            text = lines.read().split()
        # GNU time writes "Command exited with non-zero status N" first.
        peak = int(text[-1]) / 1024.0
    return elapsed, peak, code


def measure(commands):
    """Median wall time and largest peak RSS of each (name, command, shell,
    expected exit code): one warm-up run each, then RUNS rounds that run
    every command once, so that a drift of the machine's speed weighs on
    all of them alike."""
    times = {name: [] for name, _, _, _ in commands}
    peaks = {name: 0.0 for name, _, _, _ in commands}
    for round_number in range(runs + 1):
        for name, command, shell, expected in commands:
            elapsed, rss, code = run(command, shell)
            if code != expected:
                sys.exit("%s: exit code %d, expected %d" % (command, code, expected))
            if round_number > 0:
                times[name].append(elapsed)
                peaks[name] = max(peaks[name], rss)
    return {name: (statistics.median(times[name]), peaks[name]) for name in times}

def load():
    return "load average %.2f, %.2f, %.2f" % os.getloadavg()


def pyramid_part():
    make_tree()
    full = record("pyramid.json", tree, levels)
    empty_root = os.path.join(work, "empty")
    os.makedirs(empty_root, exist_ok=True)
    empty = record("empty.json", empty_root, [(4096, 8192)])
    # Short and relative to the record's folder: a record file holds at most
    # 1 MiB and 65 536 pattern characters in all (1500 patterns of 43).
    many = os.path.join(work, "many.json")
    with open(many, "w") as out:
        json.dump({"database": "bench", "datasets": [{
            "name": "p%d" % d, "rootPath": "pyramid", "fileFormat": "dds",
            "pattern": "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)",
            "levels": {"count": 3, "columns": 3, "rows": 1, "namePrefix": "L"},
            "coverage": {"origin": [-180, -90], "extent": [360, 180]}} for d in range(1500)]}, out,
            separators=(",", ":"))

    print("\nkrdbm-tiles check on %d tiles (largest directory %d), medians of %d runs (%s):" %
          (sum(r * c for r, c in levels), levels[-1][0] * levels[-1][1], runs, load()))
    commands = (
            ("find", "find '%s' -type f | wc -l" % tree, True, 0),
            ("list, 1 job", [tiles_program, "check", full, "--method", "list", "--jobs", "1"], False, 0),
            ("list, 4 jobs", [tiles_program, "check", full, "--method", "list", "--jobs", "4"], False, 0),
            ("stat, 1 job", [tiles_program, "check", full, "--method", "stat", "--jobs", "1"], False, 0),
            ("stat, 4 jobs", [tiles_program, "check", full, "--method", "stat", "--jobs", "4"], False, 0),
            ("8192 x 4096, no files, list", [tiles_program, "check", empty, "--jobs", "1"], False, 1),
            ("8192 x 4096, no files, --json", [tiles_program, "check", empty, "--json", "--jobs", "1"], False, 1),
            ("1500 datasets, 256 jobs", [tiles_program, "check", many, "--jobs", "256"], False, 0))
    results = measure(commands)
    for name, _, _, _ in commands:
        print("  %-30s %8.3f s   peak RSS %6.1f MB" % (name, results[name][0], results[name][1]))
    # find counts the marker file too; the difference does not show at this size.
    print("Ratios:")
    for a, b in (("list, 1 job", "find"), ("stat, 1 job", "list, 1 job"), ("stat, 1 job", "find")):
        print("  %s / %s = %.3f" % (a, b, results[a][0] / results[b][0]))
    print("(%s)" % load())


def make_per_tile_tree(root, columns, rows):
    marker = os.path.join(root, ".complete")
    if os.path.exists(marker):
        return
    for row in range(rows):
        for column in range(columns):
            folder = os.path.join(root, str(row), str(column))
            os.makedirs(folder, exist_ok=True)
            os.close(os.open(os.path.join(folder, "t.t"), os.O_CREAT | os.O_WRONLY, 0o644))
    open(marker, "w").close()


def per_tile_part():
    pattern = "$(ROW)/$(COL)/t.t"
    nothing = os.path.join(work, "per-tile-nothing")
    os.makedirs(nothing, exist_ok=True)
    full = os.path.join(work, "per-tile-full")
    make_per_tile_tree(full, 256, 128)
    cases = (("4096 x 1024, no directories", record("per-tile-4096.json", nothing, [(1024, 4096)], pattern), 1),
             ("16384 x 256, no directories", record("per-tile-16384.json", nothing, [(256, 16384)], pattern), 1),
             ("256 x 128, all there", record("per-tile-256.json", full, [(128, 256)], pattern), 0))
    print("\nkrdbm-tiles check, one directory per tile, medians of %d runs (%s):" % (runs, load()))
    print("  %-28s %4s  %9s  %9s  %9s  %8s  %8s" % ("tiles", "jobs", "list", "stat", "list/stat",
                                                  "list RSS", "stat RSS"))
    for name, path, code in cases:
        for jobs in ("1", "15", "256"):
            commands = tuple((method, [tiles_program, "check", path, "--method", method, "--jobs", jobs], False, code)
                             for method in ("list", "stat"))
            results = measure(commands)
            print("  %-28s %4s  %7.3f s  %7.3f s  %9.3f  %5.1f MB  %5.1f MB" % (
                name, jobs, results["list"][0], results["stat"][0], results["list"][0] / results["stat"][0],
                results["list"][1], results["stat"][1]))
    print("(%s)" % load())


print = functools.partial(print, flush=True)
if not per_tile_only:
    pyramid_part()
per_tile_part()
