#!/usr/bin/python3
"""Counts the requests `krdbm-tiles` makes of a share and times them, on a
simulated one (bench/latency-fs.py: passes through to a directory, a fixed
latency per request, no client caching). Called by tools/run-benchmarks.sh.

    share-bench.py [--targets FILE] KRDBM_TILES WORK_DIR [LATENCY_MS ...]

The share holds a pyramid of 1 365 empty tiles, levels 0 to 5 of 2^n by
2^n, one directory per level, and three search directories, the first with
one tile of level 5. For each latency (default 0 and 1 ms), with entry
types and without (DT_UNKNOWN), the share is mounted and each command runs
once (three times at 0 ms, the median time kept): `find -type f | wc -l`,
`check` with each method in 1 and 15 threads, and `resolve` of the tile in
the first search directory and of one found only in the root after the
three. Each row gives the requests the file system served, per tile, and
the time per 10 000 tiles; for `resolve`, next to the requests of the
module's own resolution (getFilename's status queries, one per directory
tried, made here with os.stat). The record files and the module lie
outside the share. The file system is unmounted and stopped at the end, on
an error and on Ctrl-C. With --targets the request counts that have a
target are written to FILE (bench/benchtargets.py): without entry types the
list method at or below `find`'s requests per tile, the list method at or
below the stat method's requests on either share, and `resolve` within two
requests of the module's own resolution.

Needs Debian's python3-fusepy and libfuse2, /dev/fuse, and root (to mount).
"""
import json
import os
import signal
import statistics
import struct
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from benchtargets import Targets  # noqa: E402

arguments = sys.argv[1:]
targets_file = None
if arguments[:1] == ["--targets"]:
    targets_file, arguments = arguments[1], arguments[2:]
tiles_program = os.path.abspath(arguments[0])
work = os.path.abspath(arguments[1])
latencies = [float(value) for value in arguments[2:]] or [0.0, 1.0]
source = os.path.join(work, "share-source")
mountpoint = os.path.join(work, "share-mount")
counter = os.path.join(work, "share-requests")
levels = [(1 << n, 1 << n) for n in range(6)]  # (rows, columns)
num_tiles = sum(rows * columns for rows, columns in levels)
pattern = "L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)"
first_directory_tile = (5, 3, 4)  # (level, column, row), also in the root
root_tile = (5, 7, 9)


def tile_name(level, column, row):
    return "L%02d/R%d_C%d.dds" % (level, row, column)


def make_tree():
    marker = os.path.join(source, ".complete")
    if os.path.exists(marker):
        return
    for level, (rows, columns) in enumerate(levels):
        os.makedirs(os.path.join(source, "pyramid", "L%02d" % level), exist_ok=True)
        for row in range(rows):
            for column in range(columns):
                open(os.path.join(source, "pyramid", tile_name(level, column, row)), "w").close()
    for directory in ("s1", "s2", "s3"):
        os.makedirs(os.path.join(source, directory), exist_ok=True)
    os.makedirs(os.path.join(source, "s1", "L05"), exist_ok=True)
    open(os.path.join(source, "s1", tile_name(*first_directory_tile)), "w").close()
    open(marker, "w").close()


def record(name, search_directories):
    path = os.path.join(work, name)
    with open(path, "w") as out:
        json.dump({"database": "share", "datasets": [{
            "name": "pyramid", "rootPath": os.path.join(mountpoint, "pyramid"),
            "searchDirectories": [os.path.join(mountpoint, d) for d in search_directories],
            "fileFormat": "dds", "pattern": pattern, "coordSys": "EPSG:4326", "firstLevel": 0,
            "levels": [{"name": "L%02d" % n, "columns": c, "rows": r} for n, (r, c) in enumerate(levels)],
            "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"}}]}, out)
    return path


def requests():
    with open(counter, "rb") as data:
        return struct.unpack("<Q", data.read(8))[0]


class Share:
    """The mounted file system; unmounted and stopped on leaving."""

    def __init__(self, latency, entry_types):
        os.makedirs(mountpoint, exist_ok=True)
        command = ["/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable,
                   os.path.join(here, "latency-fs.py"), source, mountpoint, counter, "--latency-ms", str(latency)]
        if not entry_types:
            command.append("--no-entry-types")
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 10
        while not os.path.ismount(mountpoint):
            if self.process.poll() is not None or time.monotonic() > deadline:
                error = self.process.stderr.read().decode(errors="replace") if self.process.poll() is not None else ""
                self.stop()
                raise RuntimeError("the share did not mount: " + error)
            time.sleep(0.05)

    def stop(self):
        if os.path.ismount(mountpoint):
            if subprocess.call(["umount", mountpoint], stderr=subprocess.DEVNULL) != 0:
                subprocess.call(["umount", "-l", mountpoint], stderr=subprocess.DEVNULL)
        if self.process.poll() is None:
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


def measure(command, expected_code, runs):
    """(requests, median seconds) of `command` (a list, or a function)."""
    times = []
    counts = []
    for _ in range(runs):
        before = requests()
        start = time.perf_counter()
        if callable(command):
            command()
        else:
            code = subprocess.call(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   shell=isinstance(command, str))
            if code != expected_code:
                raise RuntimeError("%s: exit code %d, not %d" % (command, code, expected_code))
        times.append(time.perf_counter() - start)
        counts.append(requests() - before)
    return max(counts), statistics.median(times)


def module_resolution(tile):
    """getFilename's status queries for `tile`: each directory in turn until
    the file is there."""
    def resolve():
        for directory in ("s1", "s2", "s3", "pyramid"):
            try:
                os.stat(os.path.join(mountpoint, directory, tile_name(*tile)))
                return
            except FileNotFoundError:
                pass
    return resolve


def stop_on_signal(number, frame):
    raise KeyboardInterrupt


def main():
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGHUP, stop_on_signal)
    make_tree()
    check_record = record("share-check.json", [])
    search_record = record("share-search.json", ["s1", "s2", "s3"])
    tiles = [tiles_program, "--no-progress"]
    # (key, label, command, exit code, tiles)
    rows = [("find", "find -type f | wc -l", "find %s -type f | wc -l" % os.path.join(mountpoint, "pyramid"), 0,
             num_tiles)]
    for method in ("list", "stat"):
        for jobs in (1, 15):
            rows.append(("%s%d" % (method, jobs), "check --method %s --jobs %d" % (method, jobs),
                         tiles + ["check", "--method", method, "--jobs", str(jobs), check_record], 0, num_tiles))
    for key, label, tile in (("first", "resolve, first search directory", first_directory_tile),
                             ("root", "resolve, root after 3 search directories", root_tile)):
        rows.append(("resolve-" + key, label, tiles + ["resolve", search_record] + [str(v) for v in tile], 0, 1))
        rows.append(("module-" + key, "  the module's own resolution", module_resolution(tile), 0, 1))

    print("\nkrdbm-tiles on a simulated share (bench/latency-fs.py: FUSE, no client caching), %d tiles in %d"
          " directories; requests the file system served:" % (num_tiles, len(levels)))
    served = {}  # (entry types, row key): the most requests per tile
    for latency in latencies:
        for entry_types in (True, False):
            print("\n  latency %g ms per request, entry types %s:" % (
                latency, "given" if entry_types else "not given (DT_UNKNOWN)"))
            print("    %-42s %9s %13s %22s" % ("command", "requests", "per tile", "seconds per 10 000 tiles"))
            with Share(latency, entry_types):
                for key, label, command, code, count in rows:
                    total, seconds = measure(command, code, 3 if latency == 0 else 1)
                    print("    %-42s %9d %13.2f %22.3f" % (label, total, total / count, seconds / count * 10000))
                    sys.stdout.flush()
                    # The counts hardly depend on the latency: the largest is kept.
                    served[(entry_types, key)] = max(served.get((entry_types, key), 0), total / count)
    if targets_file:
        write_targets(served)


def write_targets(served):
    """The request counts that have a target, from `served`."""
    targets = Targets()
    find = served[(False, "find")]
    for jobs, label in (("1", "1 job"), ("15", "15 jobs")):
        value = served[(False, "list" + jobs)]
        targets.at_most("share, no entry types: list, %s, requests/tile" % label, value, find, "%.2f" % value,
                        "≤ %.2f (find)" % find)
    for entry_types in (True, False):
        worst = max(served[(entry_types, "list" + jobs)] / served[(entry_types, "stat" + jobs)] for jobs in ("1", "15"))
        targets.at_most("share, entry types %s: list / stat requests" % ("given" if entry_types else "not given"),
                        worst, 1)
    for key, where in (("first", "first search directory"), ("root", "root after 3")):
        asked = max(served[(types, "resolve-" + key)] for types in (True, False))
        own = max(served[(types, "module-" + key)] for types in (True, False))
        targets.at_most("share: resolve, %s, requests" % where, asked, own + 2, "%d" % asked,
                        "≤ %d (module %d + 2)" % (own + 2, own))
    targets.write(targets_file)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(130)
