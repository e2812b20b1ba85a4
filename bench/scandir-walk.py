#!/usr/bin/env python3
"""Counts the regular files of a tree with a plain `os.scandir` walk and
prints the number: what a short script does for "which files exist", timed
next to `krdbm-tiles check` by tools/bench-check-tree.py.

    scandir-walk.py DIR
"""
import os
import sys


def count(path):
    files = 0
    with os.scandir(path) as entries:
        for entry in entries:
            if entry.is_dir(follow_symlinks=False):
                files += count(entry.path)
            elif entry.is_file(follow_symlinks=False):
                files += 1
    return files


if __name__ == "__main__":
    print(count(sys.argv[1]))
