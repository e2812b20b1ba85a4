#!/usr/bin/env python3
"""The benchmark figures that have a target, gathered from the scripts that
measure them (tools/bench-check-tree.py, bench/share-bench.py, the ratios of
krdbm_bench in tools/run-benchmarks.sh) and printed in one table with PASS
or FAIL. A figure is not a test: a FAIL here fails no build.

    benchtargets.py ROWS.json...     prints the table of every file's rows

Each file is a JSON list of rows {"target", "value", "shown", "limit",
"pass"}, written by Targets.write.
"""
import json
import os
import sys


class Targets:
    def __init__(self):
        self.rows = []

    def at_most(self, name, value, limit, shown=None, limit_shown=None):
        self._add(name, value, value <= limit, shown, limit_shown or "≤ %g" % limit)

    def below(self, name, value, limit, shown=None, limit_shown=None):
        self._add(name, value, value < limit, shown, limit_shown or "< %g" % limit)

    def _add(self, name, value, passed, shown, limit):
        self.rows.append({"target": name, "value": value, "shown": shown or "%.3f" % value,
                          "limit": limit, "pass": passed})

    def write(self, path):
        """Replaces `path` at once: a reader never sees half a file."""
        with open(path + ".part", "w") as out:
            json.dump(self.rows, out, indent=1)
        os.replace(path + ".part", path)


def print_table(paths):
    rows = []
    for path in paths:
        if os.path.exists(path):
            with open(path) as rows_file:
                rows += json.load(rows_file)
        else:
            print("(no figures from %s: that part did not run)" % os.path.basename(path))
    table = [("target", "measured", "target", "result")] + [
        (row["target"], row["shown"], row["limit"], "PASS" if row["pass"] else "FAIL") for row in rows]
    widths = [max(len(line[column]) for line in table) for column in range(3)]
    for line in table:
        print("  %-*s  %*s  %-*s  %s" % (widths[0], line[0], widths[1], line[1], widths[2], line[2], line[3]))
    print("  %d of %d targets met" % (sum(row["pass"] for row in rows), len(rows)))


if __name__ == "__main__":
    print_table(sys.argv[1:])
