#!/usr/bin/env python3
"""End-to-end tests of what krdbm-tiles writes: stdout, stderr, exit codes,
report files and JSON.

    krdbm_tiles_output_test.py --tiles PROGRAM --example RECORD_FILE
        --work-dir DIR [--emulator WORD]... [unittest arguments]

With an emulator (a Windows build under Wine) the cases that need POSIX
signals, resource limits or a terminal are skipped.
"""
import argparse
import os
import resource
import shutil
import signal
import subprocess
import sys
import time
import unittest

OPTIONS = None


class Run:
    """One finished run of the program."""

    def __init__(self, args, code, out, err):
        self.args = args
        self.code = code
        self.out = out.replace("\r\n", "\n")
        self.err = err.replace("\r\n", "\n")

    def __str__(self):
        return "krdbm-tiles %s\nexit code: %s\n--- stdout:\n%s\n--- stderr:\n%s" % (
            " ".join(self.args), self.code, self.out, self.err)


def command(args):
    return OPTIONS.emulator + [OPTIONS.tiles] + list(args)


def run(*args, stdout=subprocess.PIPE, **popen):
    completed = subprocess.run(command(args), stdout=stdout, stderr=subprocess.PIPE,
                               cwd=OPTIONS.work_dir, timeout=300, **popen)
    out = completed.stdout.decode("utf-8", "replace") if completed.stdout is not None else ""
    return Run(args, completed.returncode, out, completed.stderr.decode("utf-8", "replace"))


def posix_only(test):
    """Skips the test under an emulator or off POSIX."""
    def checked(self):
        if OPTIONS.emulator or os.name != "posix":
            self.skipTest("needs POSIX signals, limits and terminals")
        test(self)
    checked.__name__ = test.__name__
    return checked


def work_path(*parts):
    return os.path.join(OPTIONS.work_dir, *parts)


def write_record_file(name, datasets):
    """A record file of grid datasets over `tiles/` in the work folder, which
    holds no tile; each dataset is (name, [(columns, rows)...], search
    directory count)."""
    import json
    os.makedirs(work_path("tiles"), exist_ok=True)
    records = []
    for dataset, levels, searched in datasets:
        records.append({
            "name": dataset,
            "rootPath": work_path("tiles"),
            "searchDirectories": [work_path("tiles")] * searched,
            "fileFormat": "dds",
            "pattern": "$(LEVELNAME)/R$(ROW)_C$(COL).$(FILEFORMAT)",
            "firstLevel": 0,
            "levels": [{"name": "L%02d" % i, "columns": c, "rows": r} for i, (c, r) in enumerate(levels)],
            "coverage": {"origin": [-180, -90], "extent": [360, 180]},
        })
    path = work_path(name)
    with open(path, "w") as out:
        json.dump({"database": name, "datasets": records}, out)
    return path


def leftovers(folder):
    """Temporary files a report left behind."""
    return [name for name in os.listdir(folder) if name.endswith(".tmp")]


class WriteErrors(unittest.TestCase):
    """Output that cannot be written is an error with its reason."""

    def test_full_stdout(self):
        example = OPTIONS.example
        for args in (["info", example], ["check", example], ["check", "--json", example],
                     ["resolve", example, "2", "3", "1"], ["--help"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = run(*args, stdout=full)
                self.assertEqual(result.code, 2, result)
                self.assertIn("krdbm-tiles: cannot write to standard output (No space left on device)\n",
                              result.err, result)


class AtomicReports(unittest.TestCase):
    """A report file is either the previous one or the new, complete one."""

    def setUp(self):
        self.folder = work_path("reports")
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.svg = os.path.join(self.folder, "tiles.svg")
        with open(self.svg, "w") as out:
            out.write("previous")

    def previous_kept(self, result):
        with open(self.svg) as svg:
            self.assertEqual(svg.read(), "previous", result)
        self.assertEqual(leftovers(self.folder), [], result)

    def test_replaced_when_complete(self):
        result = run("check", OPTIONS.example, "--svg", self.svg)
        self.assertEqual(result.code, 1, result)
        with open(self.svg) as svg:
            text = svg.read()
        self.assertTrue(text.startswith("<?xml") and text.endswith("</svg>\n"), result)
        self.assertEqual(leftovers(self.folder), [], result)

    def test_cannot_create_before_the_check(self):
        for target, reason in ((os.path.join(self.folder, "no", "tiles.svg"), "No such file or directory"),
                               (self.folder, "Is a directory")):
            with self.subTest(target=target):
                result = run("check", OPTIONS.example, "--svg", target)
                self.assertEqual(result.code, 2, result)
                # Refused before the check: no report on stdout.
                self.assertEqual(result.out, "", result)
                self.assertIn("krdbm-tiles: --svg %s: cannot create the file (%s)\n" % (target, reason),
                              result.err, result)

    @posix_only
    def test_failed_write_keeps_the_previous(self):
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        result = run("check", OPTIONS.example, "--svg", self.svg, preexec_fn=small_files)
        self.assertEqual(result.code, 2, result)
        self.assertIn("krdbm-tiles: --svg %s: cannot write the file (File too large)\n" % self.svg, result.err)
        self.previous_kept(result)

    @posix_only
    def test_interrupt_keeps_the_previous(self):
        # Enough tiles, each looked for in many directories, to be sure to
        # interrupt the check while it runs.
        record = write_record_file("slow.json", [("slow", [(512, 512)], 3)])
        process = subprocess.Popen(command(["check", record, "--jobs", "1", "--svg", self.svg]),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=OPTIONS.work_dir)
        deadline = time.monotonic() + 10
        while not leftovers(self.folder) and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.2)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        result = Run(["check", record, "--svg", self.svg], process.returncode, out.decode(), err.decode())
        self.assertEqual(process.returncode, -signal.SIGINT, result)
        self.previous_kept(result)


class ExitCodes(unittest.TestCase):
    def test_info_unconfigured_dataset(self):
        with open(OPTIONS.example) as example:
            text = example.read()
        path = work_path("unconfigured.json")
        with open(path, "w") as out:
            out.write(text.replace('"rootPath": "data/terrain"', '"rootPath": ""'))
        result = run("info", path)
        self.assertEqual(result.code, 2, result)
        self.assertIn("  configured      no (it has neither a volume nor a root path)\n", result.out, result)
        self.assertIn("krdbm-tiles: dataset terrain is not configured (it has neither a volume nor a root path)\n",
                      result.err, result)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tiles", required=True)
    parser.add_argument("--example", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--emulator", action="append", default=[])
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.emulator = [word for word in OPTIONS.emulator if word]
    OPTIONS.example = os.path.abspath(OPTIONS.example)
    shutil.rmtree(OPTIONS.work_dir, ignore_errors=True)
    os.makedirs(OPTIONS.work_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
