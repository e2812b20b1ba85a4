#!/usr/bin/env python3
"""End-to-end tests of what krdbm-tiles writes: stdout, stderr, exit codes,
report files and JSON.

    krdbm_tiles_output_test.py --tiles PROGRAM --example RECORD_FILE
        --work-dir DIR [--emulator WORD]... [unittest arguments]

With an emulator (a Windows build under Wine) the cases that need POSIX
signals, resource limits or a terminal are skipped.
"""
import argparse
import json
import ntpath
import os
import pty
import re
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


def host_path(path):
    """A path the program printed, as this side sees it: under Wine, "Z:"
    is the root of the file system."""
    if OPTIONS.emulator and re.match(r"^[Zz]:[/\\]", path):
        return path[2:].replace("\\", "/")
    return path


def leftovers(folder):
    """Temporary files a report left behind."""
    return [name for name in os.listdir(folder) if name.endswith(".tmp")]


class WriteErrors(unittest.TestCase):
    """Output that cannot be written is an error with its reason."""

    def test_full_stdout(self):
        # A full device of the test's own (the system's is not touched).
        if os.name != "posix" or os.geteuid() != 0:
            self.skipTest("making a device node needs root")
        full_device = work_path("full")
        if os.path.lexists(full_device):
            os.remove(full_device)
        os.mknod(full_device, 0o666 | 0o020000, os.makedev(1, 7))
        example = OPTIONS.example
        for args in (["info", example], ["check", example], ["check", "--json", example],
                     ["resolve", example, "2", "3", "1"], ["--help"]):
            with self.subTest(args=args), open(full_device, "wb") as full:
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

    def test_reader_sees_whole_reports(self):
        import threading
        with open(self.svg, "w") as out:
            out.write("<?xml previous</svg>\n")
        seen = {"whole": 0, "partial": []}
        done = threading.Event()

        def poll():
            while not done.is_set():
                with open(self.svg, "rb") as svg:
                    text = svg.read()
                if text.startswith(b"<?xml") and text.endswith(b"</svg>\n"):
                    seen["whole"] += 1
                else:
                    seen["partial"].append(len(text))
        reader = threading.Thread(target=poll)
        reader.start()
        try:
            for _ in range(10):
                result = run("check", OPTIONS.example, "--svg", self.svg)
                self.assertEqual(result.code, 1, result)
        finally:
            done.set()
            reader.join()
        self.assertEqual(seen["partial"], [])
        self.assertGreater(seen["whole"], 0)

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
        record = write_record_file("slow.json", [("slow", [(4096, 4096)], 3)])
        process = subprocess.Popen(command(["check", record, "--jobs", "1", "--method", "stat", "--svg", self.svg]),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=OPTIONS.work_dir)
        # The temporary file is made only when the picture is written, after
        # the check.
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:
            self.assertEqual(leftovers(self.folder), [])
            time.sleep(0.01)
        self.assertIsNone(process.poll(), "the check ended before it could be interrupted")
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        result = Run(["check", record, "--svg", self.svg], process.returncode, out.decode(), err.decode())
        self.assertEqual(process.returncode, -signal.SIGINT, result)
        self.previous_kept(result)


class ReportFileRule(unittest.TestCase):
    """The one rule for a report's file (--svg): "-" is stdout; a name that
    must not be replaced is refused before the check starts (exit 2, one
    line, the node as it was); a symbolic link is followed; the replaced
    file keeps its mode; any name the file system takes can be written."""

    def setUp(self):
        self.folder = work_path("rule")
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def refused(self, target, message):
        result = run("check", OPTIONS.example, "--svg", target)
        self.assertEqual(result.code, 2, result)
        self.assertEqual(result.out, "", result)  # before the check: no report
        self.assertEqual(result.err, "krdbm-tiles: %s\n" % message, result)
        self.assertEqual(leftovers(self.folder), [], result)

    def test_refused_before_the_check(self):
        def fifo(path):
            os.mkfifo(path)

        def socket_node(path):
            import socket
            server = socket.socket(socket.AF_UNIX)
            server.bind(path)
            server.close()

        def device(kind, major, minor):
            def make(path):
                if os.geteuid() != 0:
                    raise unittest.SkipTest("making a device node needs root")
                os.mknod(path, 0o644 | kind, os.makedev(major, minor))
            return make

        def hard_link(path):
            with open(path, "w") as out:
                out.write("previous")
            os.link(path, path + ".other")

        def link_to(maker):
            def make(path):
                maker(path + ".node")
                os.symlink(os.path.basename(path) + ".node", path)
            return make

        def loop(path):
            os.symlink(os.path.basename(path) + ".back", path)
            os.symlink(os.path.basename(path), path + ".back")

        posix = not OPTIONS.emulator and os.name == "posix"
        windows = bool(OPTIONS.emulator) or os.name == "nt"
        windows_device = "a character device, not a regular file: a report replaces only a regular file"
        # name, how it is made (None: a name that is there already), the
        # message after the path, where the case exists
        cases = [
            ("hard", hard_link, "a file of 2 hard links: a report is replaced whole, which would part it from its "
                                "other names", True),
            # Windows opens its devices under every folder, with any extension.
            ("NUL", None, windows_device, windows), ("con.svg", None, windows_device, windows),
            ("COM1", None, windows_device, windows),
            ("fifo", fifo, "a FIFO, not a regular file: a report replaces only a regular file", posix),
            ("socket", socket_node, "a socket, not a regular file: a report replaces only a regular file", posix),
            ("char", device(0o020000, 1, 7), "a character device, not a regular file: a report replaces only a "
                                             "regular file", posix),
            ("block", device(0o060000, 7, 250), "a block device, not a regular file: a report replaces only a "
                                                "regular file", posix),
            ("link", link_to(fifo), "a FIFO, not a regular file: a report replaces only a regular file", posix),
            ("loop", loop, "cannot create the file (Too many levels of symbolic links)", posix),
        ]
        for name, make, message, exists_here in cases:
            with self.subTest(name=name):
                if not exists_here:
                    continue
                path = self.path(name)
                if make is None:
                    self.refused(path, "--svg %s: %s" % (path, message))
                    continue
                try:
                    make(path)
                except unittest.SkipTest as skip:
                    self.skipTest(str(skip))
                before = os.lstat(path)
                shown = path + " -> " + path + ".node" if name == "link" else path
                self.refused(path, "--svg %s: %s" % (shown, message))
                after = os.lstat(path)
                self.assertEqual((before.st_mode, before.st_ino, before.st_nlink, before.st_rdev),
                                 (after.st_mode, after.st_ino, after.st_nlink, after.st_rdev))
        self.refused("", "--svg: no file name given")

    def test_standard_output(self):
        result = run("check", OPTIONS.example, "--svg", "-")
        self.assertEqual(result.code, 1, result)
        # The picture instead of the table: one document on stdout.
        self.assertTrue(result.out.startswith("<?xml") and result.out.endswith("</svg>\n"), result.out[:200])
        self.assertFalse(os.path.exists(work_path("-")))
        result = run("check", "--json", OPTIONS.example, "--svg", "-")
        self.assertEqual(result.code, 2, result)
        self.assertEqual(result.out, "", result)
        self.assertIn("krdbm-tiles: --svg -: standard output already takes the JSON report (--json)", result.err)

    @posix_only
    def test_symbolic_links_followed(self):
        target = self.path("target.svg")
        with open(target, "w") as out:
            out.write("previous")
        os.symlink("target.svg", self.path("link.svg"))
        os.symlink("nowhere.svg", self.path("dangling.svg"))
        for link, written in (("link.svg", target), ("dangling.svg", self.path("nowhere.svg"))):
            with self.subTest(link=link):
                result = run("check", OPTIONS.example, "--svg", self.path(link))
                self.assertEqual(result.code, 1, result)
                self.assertTrue(os.path.islink(self.path(link)))
                with open(written) as svg:
                    self.assertTrue(svg.read().startswith("<?xml"), result)
        self.assertEqual(leftovers(self.folder), [])

    @posix_only
    def test_mode_kept(self):
        target = self.path("private.svg")
        with open(target, "w") as out:
            out.write("previous")
        for mode in (0o600, 0o640, 0o444):
            with self.subTest(mode=oct(mode)):
                os.chmod(target, mode)
                result = run("check", OPTIONS.example, "--svg", target)
                self.assertEqual(result.code, 1, result)
                self.assertEqual(os.stat(target).st_mode & 0o7777, mode)

    @posix_only  # under Wine the path's length is bounded too (MAX_PATH)
    def test_longest_names(self):
        for name in ("n" * 251 + ".svg", "m" * 250 + ".svg", "\u00e9" * 125 + ".svg"):
            with self.subTest(length=len(name.encode())):
                result = run("check", OPTIONS.example, "--svg", self.path(name))
                self.assertEqual(result.code, 1, result)
                self.assertTrue(os.path.isfile(self.path(name)), result)
        self.assertEqual(leftovers(self.folder), [])


class ExitCodes(unittest.TestCase):
    def test_info_unconfigured_dataset(self):
        path = example_variant("unconfigured.json", '"rootPath": "data/terrain"', '"rootPath": ""')
        result = run("info", path)
        self.assertEqual(result.code, 2, result)
        self.assertIn("  configured      no (it has neither a volume nor a root path)\n", result.out, result)
        self.assertIn("krdbm-tiles: dataset terrain is not configured (it has neither a volume nor a root path)\n",
                      result.err, result)


def schema(command):
    with open(os.path.join(OPTIONS.schemas, command + ".schema.json")) as text:
        return json.load(text)


def validate(test, text, command):
    """Checks that `text` is one JSON document valid under the command's
    schema; returns the document."""
    import jsonschema
    document = json.loads(text)
    errors = sorted(jsonschema.Draft7Validator(schema(command)).iter_errors(document), key=str)
    test.assertEqual([error.message for error in errors], [], text[:2000])
    return document


def example_variant(name, old, new):
    """A copy of the example in the work folder with `old` replaced by
    `new`; its relative root path made absolute so it still finds tiles."""
    with open(OPTIONS.example) as example:
        text = example.read()
    assert old in text, old
    text = text.replace(old, new).replace('"rootPath": "data/terrain"', '"rootPath": "%s"' % os.path.join(
        os.path.dirname(OPTIONS.example), "data", "terrain").replace("\\", "/"))
    path = work_path(name)
    with open(path, "w") as out:
        out.write(text)
    return path


class StreamDiscipline(unittest.TestCase):
    """Results on stdout, messages on stderr, each message a "krdbm-tiles:"
    line, and the documented exit code, for each command and outcome."""

    def test_table(self):
        example = OPTIONS.example
        unconfigured = example_variant("no_root.json", '"rootPath": "data/terrain"', '"rootPath": ""')
        broken = example_variant("broken.json", '"firstLevel": 0', '"firstLevel": "0"')
        # A root path that is a regular file: refused like a missing one, in one line.
        root_file = example_variant("root_file.json", '"rootPath": "data/terrain"',
                                    '"rootPath": "%s"' % OPTIONS.example.replace("\\", "/"))
        not_a_directory = r"^krdbm-tiles: dataset terrain: root path [^\n]*terrain\.json is not a directory\n$"
        empty, anything = "", None
        example_dir = os.path.dirname(os.path.abspath(example))
        # args, exit code, stdout (a regex, "" for nothing, or json:<command>), stderr (a regex or "")
        cases = [
            (["--version"], 0, r"krdbm-tiles \d+\.\d+\.\d+\n$", empty),
            (["--help"], 0, r"Exit codes:\n  0 .*\n  1 .*\n  2 .*\n  130 ", empty),
            (["help"], 0, r"^Shows how .*Exit codes:", empty),
            (["help", "check"], 0, r"--levels.*Exit codes:", empty),
            (["check", "--help"], 0, r"--levels.*Exit codes:", empty),
            (["help", "frobnicate"], 2, empty, r'unknown command "frobnicate"'),
            (["frobnicate", example], 2, empty, r'^krdbm-tiles: unknown command "frobnicate" \(the commands are '),
            ([], 2, empty, r"a command is required"),
            (["check", example, "--no-such-option"], 2, empty, r"--no-such-option"),
            (["info", example], 0, r"^record file .*\n  configured      yes\n", empty),
            (["info", "--json", example], 0, "json:info", empty),
            (["info", unconfigured], 2, r"configured      no", r"dataset terrain is not configured"),
            (["info", "--json", unconfigured], 2, "json:info", r"dataset terrain is not configured"),
            (["info", broken], 2, empty, r"broken\.json: datasets\[0\]\.firstLevel: "),
            (["info", "--json", broken], 2, empty, r"broken\.json: datasets\[0\]\.firstLevel: "),
            (["resolve", example, "2", "3", "1"], 0, r"^[^\n]*/L02/R01_C03\.dds\n$", empty),
            (["resolve", "--json", example, "2", "3", "1"], 0, "json:resolve", empty),
            (["resolve", example, "2", "5", "1"], 1, empty, r"^krdbm-tiles: tile \(2, 5, 1\) of dataset terrain not "
                                                           r"found\n(krdbm-tiles: tried [^\n]*R01_C05\.dds\n){2}$"),
            (["resolve", "--json", example, "2", "5", "1"], 1, "json:resolve", empty),
            (["resolve", example, "3", "16", "0"], 2, empty, r"is not in dataset terrain"),
            (["resolve", "--json", example, "3", "16", "0"], 2, empty, r"is not in dataset terrain"),
            (["resolve", unconfigured, "0", "0", "0"], 2, empty, r"dataset terrain is not configured"),
            (["resolve", root_file, "0", "0", "0"], 2, empty, not_a_directory),
            (["check", root_file], 2, empty, not_a_directory),
            (["check", "--json", root_file], 2, empty, not_a_directory),
            (["info", root_file], 2, r"configured      yes", not_a_directory),
            (["locate", example, "terrain/L02/R01_C03.dds", os.path.join(example_dir, "patches", "terrain", "L03",
                                                                          "R07_C07.dds")], 0,
             r"^terrain/L02/R01_C03\.dds: dataset terrain, level 2, column 3, row 1\n"
             r"[^\n]*R07_C07\.dds: dataset terrain, level 3, column 7, row 7\n$", empty),
            (["locate", "--json", example, "terrain/L02/R01_C03.dds", "notes.txt"], 1, "json:locate", empty),
            (["locate", example, "terrain/L02/R1_C03.dds"], 1,
             r"^terrain/L02/R1_C03\.dds: no tile: no name that the pattern of dataset terrain \([^\n]*\) builds\n$",
             empty),
            (["locate", example, "terrain/L02/R04_C03.dds"], 1,
             r"^terrain/L02/R04_C03\.dds: no tile: the name of tile \(2, 3, 4\) of dataset terrain, which is outside "
             r"its grid: level 2 has columns 0 to 7 and rows 0 to 3\n$", empty),
            (["locate", example], 2, empty, r"locate needs PATH"),
            (["locate", "--dataset", "nope", example, "x"], 2, empty, r'has no dataset named "nope"'),
            (["check", example, "--levels", "0-1"], 0, r"\n10 of 10 tiles found, 0 missing\n$", empty),
            (["check", "--json", example, "--levels", "0-1"], 0, "json:check", empty),
            (["check", example], 1, r"\n165 of 170 tiles found, 5 missing\n$", empty),
            (["check", "--json", example], 1, "json:check", empty),
            (["check", example, "--levels", "7"], 2, empty, r"--levels 7: no such level"),
            (["check", "--json", unconfigured], 2, empty, r"dataset terrain is not configured"),
            (["check", broken], 2, empty, r"datasets\[0\]\.firstLevel: "),
            (["check", example, "--svg", work_path("no", "tiles.svg")], 2, empty, r"--svg .*cannot create the file"),
            (["import-tms", work_path("no", "tilemapresource.xml")], 2, empty, r"^krdbm-tiles: "),
        ]
        for args, code, out, err in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.code, code, result)
                if out.startswith("json:"):
                    document = validate(self, result.out, out[5:])
                    self.assertEqual(document["schemaVersion"], 1)
                    self.assertEqual(document["version"], OPTIONS.version)
                elif out == "":
                    self.assertEqual(result.out, "", result)
                else:
                    self.assertRegex(result.out, re.compile(out, re.S), result)
                if err == "":
                    self.assertEqual(result.err, "", result)
                else:
                    self.assertRegex(result.err, re.compile(err, re.S), result)
                for line in result.err.splitlines():
                    self.assertTrue(line.startswith("krdbm-tiles: "), result)


class JsonReports(unittest.TestCase):
    def test_check_lists_runs(self):
        result = run("check", "--json", OPTIONS.example)
        document = validate(self, result.out, "check")
        runs = [(level["level"], run["row"], run["column"], run["count"])
                for level in document["datasets"][0]["levels"] for run in level["missingRuns"]]
        self.assertEqual(runs, [(2, 1, 5, 2), (3, 2, 3, 2), (3, 6, 11, 1)])

    def test_resolve_paths(self):
        found = validate(self, run("resolve", "--json", OPTIONS.example, "3", "7", "7").out, "resolve")
        self.assertTrue(found["found"])
        self.assertRegex(found["path"], r"/examples/terrain/patches/terrain/L03/R07_C07\.dds$")
        missing = validate(self, run("resolve", "--json", OPTIONS.example, "2", "5", "1").out, "resolve")
        self.assertEqual([os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(path))))
                          for path in missing["pathsTried"]], ["patches", "data"])

    def test_locate_paths(self):
        missing = os.path.join(os.path.dirname(os.path.abspath(OPTIONS.example)), "data", "terrain", "L02",
                               "R01_C05.dds")
        result = run("locate", "--json", OPTIONS.example, missing, "terrain/L03/R08_C00.dds", "notes.txt")
        self.assertEqual(result.code, 1, result.err)
        paths = validate(self, result.out, "locate")["paths"]
        # A tile whose file is missing is located all the same: the name alone counts.
        self.assertEqual([(entry["found"], entry["dataset"], entry["name"], entry["level"], entry["column"], entry["row"])
                          for entry in paths],
                         [(True, "terrain", "terrain/L02/R01_C05.dds", 2, 5, 1),
                          (False, "terrain", "terrain/L03/R08_C00.dds", 3, 0, 8),
                          (False, "terrain", None, None, None, None)])
        self.assertRegex(paths[1]["reason"], r"outside its grid")

    @posix_only  # the same writer on every platform; a million tiles are slow under Wine
    def test_all_missing_level_stays_small(self):
        record = write_record_file("holes.json", [("holes", [(1024, 1024)], 0)])
        result = run("check", "--json", "--jobs", "4", record)
        self.assertEqual(result.code, 1, result.err)
        self.assertLess(len(result.out.encode()), 1000000)
        document = validate(self, result.out, "check")
        level = document["datasets"][0]["levels"][0]
        self.assertEqual(level["missing"], 1024 * 1024)
        self.assertEqual(level["missingRuns"], [{"row": row, "column": 0, "count": 1024} for row in range(1024)])

    def test_control_characters_escaped(self):
        path = example_variant("control.json", '"title": "Terrain elevation"', '"title": "Terrain\\u001b[2J\\t\\"x\\""')
        for command in ("info", "check"):
            with self.subTest(command=command):
                result = run(command, "--json", path)
                self.assertNotIn("\x1b", result.out)
                document = validate(self, result.out, command)
                self.assertEqual(document["datasets"][0]["title"], 'Terrain\x1b[2J\t"x"')


class TextEscapes(unittest.TestCase):
    """Tables and messages show format characters escaped as they show
    control characters, so a name cannot reorder or break the line."""

    def test_bidirectional_and_format_characters(self):
        # In the record file as JSON escapes: right-to-left override, an
        # isolate, a mark, a zero width space, a tag character.
        path = example_variant("bidi.json", '"title": "Terrain elevation"',
                               '"title": "Terrain\\u202e\\u2066\\u200f\\u200b\\udb40\\udc01 elevation"')
        shown = "Terrain\\u202e\\u2066\\u200f\\u200b\\U000e0001 elevation"
        raw = ("\u202e", "\u2066", "\u200f", "\u200b", "\U000e0001")
        for args, code in ((["info", path], 0), (["check", path], 1), (["check", path, "--levels", "9"], 2)):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.code, code, result)
                for character in raw:
                    self.assertNotIn(character, result.out + result.err)
                if code != 2:
                    self.assertIn("dataset terrain: %s\n" % shown, result.out)


class NumberOptions(unittest.TestCase):
    """Every numeric option and argument reads numbers the one way, JSON's:
    decimal, no hex, no spaces, subnormals where a number is taken."""

    def test_table(self):
        example = OPTIONS.example
        refused = {
            "--jobs": r'^krdbm-tiles: --jobs: "%s" is not a whole number from 1 to 256 \(decimal digits\)',
            "--levels": r'^krdbm-tiles: --levels: "%s" is not a level range',
            "--within": r"^krdbm-tiles: --within %s: expected X0,Y0,X1,Y1",
            "COL": r'^krdbm-tiles: COL: "%s" is not a whole number from -2147483648 to 2147483647',
        }
        # option, text, taken
        cases = [
            ("--jobs", "4", True), ("--jobs", "0x4", False), ("--jobs", " 4", False), ("--jobs", "4 ", False),
            ("--jobs", "04", False), ("--jobs", "+4", False), ("--jobs", "4e0", False), ("--jobs", "257", False),
            ("--levels", "1-2", True), ("--levels", "0x1", False), ("--levels", " 1", False),
            ("--levels", "1 ", False), ("--levels", "01-2", False),
            ("--within", "4.9e-324,-90,180,90", True), ("--within", "-180,-90,1.8e2,9E1", True),
            ("--within", "0x0,-90,180,90", False), ("--within", " -180,-90,180,90", False),
            ("--within", "-180,-90,180,90 ", False), ("--within", "-180,-90,180,+90", False),
            ("--within", "-180,-90,180,.9e2", False),
            ("COL", "3", True), ("COL", "0x3", False), ("COL", " 3", False), ("COL", "3 ", False),
        ]
        for option, text, taken in cases:
            with self.subTest(option=option, text=text):
                if option == "COL":
                    result = run("resolve", example, "2", text, "1")
                else:
                    result = run("check", example, option + "=" + text)
                if taken:
                    self.assertIn(result.code, (0, 1), result)
                    self.assertEqual(result.err, "", result)
                else:
                    self.assertEqual(result.code, 2, result)
                    self.assertEqual(result.out, "", result)
                    self.assertRegex(result.err, refused[option] % re.escape(text), result)


class CommandLineWords(unittest.TestCase):
    """Help and usage errors in the program's own words: value names, whole
    command names, 80 columns, "did you mean", and only the spellings the
    help shows."""

    COMMANDS = ("info", "resolve", "check", "import-tms", "help")

    def test_help_pages(self):
        usages = {
            None: "Usage: krdbm-tiles [OPTIONS] COMMAND\n",
            "info": "Usage: krdbm-tiles info [OPTIONS] RECORD\n",
            "resolve": "Usage: krdbm-tiles resolve [OPTIONS] RECORD LEVEL COL ROW\n",
            "check": "Usage: krdbm-tiles check [OPTIONS] RECORD\n",
            "import-tms": "Usage: krdbm-tiles import-tms [OPTIONS] DOCUMENT\n",
            "help": "Usage: krdbm-tiles help [OPTIONS] [COMMAND]\n",
        }
        for command, usage in usages.items():
            for args in ((["--help"], ["help"]) if command is None else
                         ([command, "--help"], ["help", command])):
                with self.subTest(args=args):
                    result = run(*args)
                    self.assertEqual((result.code, result.err), (0, ""), result)
                    self.assertIn(usage, result.out)
                    for line in result.out.splitlines():
                        self.assertLessEqual(len(line), 80, line)
                    # The argument library's own words.
                    for word in ("TEXT", "INT", "ENUM", "REQUIRED", "Excludes", "Subcommand", "Positionals",
                                 "->", "Print this help"):
                        self.assertNotIn(word, result.out)
        check = run("check", "--help").out
        for line in ("  --method list|stat ", "  -j,--jobs N ", "  --levels A-B ", "  --dataset NAME ",
                     "  --svg OUT ", "  --within X0,Y0,X1,Y1 ", "  RECORD "):
            self.assertIn(line, check)
        self.assertIn("  --module LIBRARY ", run("--help").out)

    def test_refused(self):
        example = OPTIONS.example
        see_check = " (see krdbm-tiles help check)\n"
        # args, the one line on stderr after "krdbm-tiles: "
        cases = [
            (["check", example, "--method", "1"], '--method: "1" is not list or stat' + see_check),
            (["check", example, "--method", "List"], '--method: "List" is not list or stat' + see_check),
            # A word of the command line is shown as text from the record is.
            (["check", example, "--method", "\x1b[2J"], '--method: "\\u001b[2J" is not list or stat' + see_check),
            (["ch\x1bck", example], 'unknown command "ch\\u001bck" (the commands are info, resolve, locate, '
                                    'check, '
                                    'import-tms, help); did you mean "check"?\n'),
            (["check", example, "--level", "2"],
             'unknown option "--level" of check; did you mean "--levels"?' + see_check),
            (["check", example, "--jsno"], 'unknown option "--jsno" of check; did you mean "--json"?' + see_check),
            (["check", example, "--verbos"],
             'unknown option "--verbos" of check; did you mean "--verbose"?' + see_check),
            (["info", example, "--levels", "2"],
             'unknown option "--levels" of info; it is an option of check (see krdbm-tiles help info)\n'),
            (["check", example, "-x"], 'unknown option "-x" of check' + see_check),
            (["check", example, "extra"], 'unexpected argument "extra"' + see_check),
            (["chek", example], 'unknown command "chek" (the commands are info, resolve, locate, check, '
                                'import-tms, '
                                'help); did you mean "check"?\n'),
            (["help", "resolv"], 'unknown command "resolv" (the commands are info, resolve, locate, check, '
                                 'import-tms, '
                                 'help); did you mean "resolve"?\n'),
            (["check"], "check needs RECORD" + see_check),
            (["resolve", example, "2"], "resolve needs COL ROW (see krdbm-tiles help resolve)\n"),
            (["check", example, "--jobs"], "--jobs needs a value (N)" + see_check),
            (["check", example, "--json=false"], "--json takes no value" + see_check),
            (["check", example, "--json=true"], "--json takes no value" + see_check),
            (["-q", "-v", "info", example],
             "--verbose and --quiet cannot be given together (see krdbm-tiles help info)\n"),
            (["resolve", example, "a", "1", "2"], 'LEVEL: "a" is not a whole number from -2147483648 to '
                                                  '2147483647 (decimal digits) (see krdbm-tiles help resolve)\n'),
            ([], "a command is required (the commands are info, resolve, locate, check, import-tms, help) "
                 "(see krdbm-tiles help)\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.code, 2, result)
                self.assertEqual(result.out, "", result)
                self.assertEqual(result.err, "krdbm-tiles: " + message, result)
        for method in ("list", "stat"):
            with self.subTest(method=method):
                self.assertEqual(run("check", example, "--method", method).code, 1)


class Conventions(unittest.TestCase):
    """"-" for standard input, -j, -q that hides every notice and counts
    them, import-tms --output with a root path relative to the record."""

    def run_input(self, args, data):
        completed = subprocess.run(command(args), input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   cwd=OPTIONS.work_dir, timeout=300)
        return Run(args, completed.returncode, completed.stdout.decode("utf-8", "replace"),
                   completed.stderr.decode("utf-8", "replace"))

    def test_standard_input(self):
        with open(example_variant("stdin.json", '"title": "Terrain elevation"', '"title": "Terrain elevation"'),
                  "rb") as record:
            text = record.read()
        # args, exit code, the same output as from the file
        for args, code in ((["info", "-"], 0), (["check", "-"], 1), (["check", "--json", "-"], 1),
                           (["resolve", "-", "2", "3", "1"], 0)):
            with self.subTest(args=args):
                result = self.run_input(args, text)
                self.assertEqual((result.code, result.err), (code, ""), result)
                from_file = run(*[work_path("stdin.json") if word == "-" else word for word in args])
                expected = from_file.out.replace(work_path("stdin.json"), "-")
                if "--json" in args:
                    document = validate(self, result.out, "check")
                    self.assertEqual(document["recordFile"], "-")
                    self.assertEqual(result.out, expected.replace(json.dumps(work_path("stdin.json"))[1:-1], "-"))
                else:
                    self.assertEqual(result.out, expected, result)
        # Bounded as a record file is: 1 MiB, one byte more refused without
        # reading on.
        padded = text.rstrip() + b" " * (1048576 - len(text.rstrip()))
        self.assertEqual(self.run_input(["info", "-"], padded).code, 0)
        for data, message in ((padded + b" ", "standard input: is more than 1048576 bytes long; a record file may "
                                              "have at most 1048576 (1 MiB)"),
                              (b"{", "standard input: invalid JSON: parse error at line 1, column 2"),
                              (b"", "standard input: invalid JSON: ")):
            with self.subTest(data=data[:20]):
                result = self.run_input(["info", "-"], data)
                self.assertEqual((result.code, result.out), (2, ""), result)
                self.assertTrue(result.err.startswith("krdbm-tiles: " + message), result)

    def test_jobs_short_option(self):
        single = run("check", OPTIONS.example, "--jobs", "1")
        for args in (["-j", "3"], ["-j3"], ["--jobs=3"]):
            with self.subTest(args=args):
                result = run("check", OPTIONS.example, *args)
                self.assertEqual((result.code, result.out, result.err), (1, single.out, ""), result)
        result = run("check", OPTIONS.example, "-j", "0")
        self.assertEqual(result.code, 2, result)
        self.assertIn('--jobs: "0" is not a whole number from 1 to 256', result.err)

    def test_quiet_hides_and_counts(self):
        # Two datasets: the second's directory does not exist, which the
        # module reports with a notice when it configures it.
        path = write_record_file("quiet.json", [("terrain", [(2, 1)], 0), ("nowhere", [(2, 1)], 0)])
        with open(path) as text:
            record = json.load(text)
        record["datasets"][1]["rootPath"] = work_path("nowhere")
        with open(path, "w") as out:
            json.dump(record, out)
        loud = run("check", path, "--dataset", "terrain")
        self.assertEqual(loud.err.count("krdbm-tiles: error: "), 1, loud)
        quiet = run("-q", "check", path, "--dataset", "terrain")
        self.assertEqual(quiet.err, "", quiet)
        self.assertTrue(quiet.out.endswith(" missing; 1 notice hidden (-q)\n"), quiet)
        self.assertEqual(quiet.out.replace("; 1 notice hidden (-q)", ""), loud.out)
        # A message that would send the user to the notices says they were
        # hidden instead.
        for args, stream, text in ((["check", path, "--dataset", "nowhere"], "err",
                                    "krdbm-tiles: dataset nowhere is not configured (its notices were hidden by "
                                    "-q)\n"),
                                   (["info", path], "out", "  configured      no (its notices were hidden by -q)\n")):
            with self.subTest(args=args):
                result = run("-q", *args)
                self.assertEqual(result.code, 2, result)
                self.assertIn(text, getattr(result, stream), result)
                self.assertNotIn("notices above", result.out + result.err)
                self.assertNotIn("krdbm-tiles: error:", result.err)

    def test_import_tms_output(self):
        folder = work_path("tms")
        shutil.rmtree(folder, ignore_errors=True)
        for column in ("0", "1"):
            os.makedirs(os.path.join(folder, "pyramid", "0", column))
        os.makedirs(os.path.join(folder, "records", "deeper"))
        with open(os.path.join(folder, "pyramid", "tilemapresource.xml"), "w") as document:
            document.write('<TileMap><Title>t</Title><SRS>EPSG:4326</SRS>'
                           '<BoundingBox minx="-180" miny="-90" maxx="180" maxy="90"/>'
                           '<TileFormat width="256" height="256" extension="png"/>'
                           '<TileSets profile="geodetic"><TileSet href="0" units-per-pixel="0.703125"/>'
                           '</TileSets></TileMap>\n')
        for column in ("0", "1"):
            with open(os.path.join(folder, "pyramid", "0", column, "0.png"), "w") as tile:
                tile.write("tile")
        probe = run("import-tms", os.path.join(folder, "pyramid", "tilemapresource.xml"))
        self.assertEqual(probe.code, 0, probe)
        # A Windows build under Wine writes the folder as Windows names it (Z:/...).
        isabs = ntpath.isabs if OPTIONS.emulator else os.path.isabs
        self.assertTrue(isabs(json.loads(probe.out)["datasets"][0]["rootPath"]), probe.out)
        # output, the root path written
        for output, root in ((os.path.join(folder, "records", "deeper", "pyramid.json"), "../../pyramid"),
                             (os.path.join(folder, "pyramid.json"), "pyramid"),
                             (os.path.join(folder, "records", "..", "up.json"), "pyramid")):
            with self.subTest(output=output):
                result = run("import-tms", os.path.join(folder, "pyramid", "tilemapresource.xml"), "--output", output)
                self.assertEqual((result.code, result.out, result.err), (0, "", ""), result)
                with open(output) as written:
                    self.assertEqual(json.load(written)["datasets"][0]["rootPath"], root)
                self.assertEqual(leftovers(os.path.dirname(output)), [])
                check = run("check", output)
                self.assertEqual(check.code, 0, check)
        # The record and the tiles move together.
        moved = work_path("tms-moved")
        shutil.rmtree(moved, ignore_errors=True)
        shutil.move(folder, moved)
        check = run("check", os.path.join(moved, "records", "deeper", "pyramid.json"))
        self.assertEqual(check.code, 0, check)
        # The report file rule: refused before the document is read.
        result = run("import-tms", work_path("no-document.xml"), "--output", work_path("no", "record.json"))
        self.assertEqual(result.code, 2, result)
        self.assertIn("krdbm-tiles: --output %s: cannot create the file" % work_path("no", "record.json"), result.err)


class WithinLonLat(unittest.TestCase):
    """--within in degrees, converted into the grid's units by the grid's
    coordinate system: the same tiles as the area given in metres."""

    EDGE = 20037508.342789244  # Web Mercator's x at 180 degrees

    def mercator_record(self):
        path = write_record_file("mercator.json", [("mercator", [(1, 1), (2, 2), (4, 4), (8, 8)], 0)])
        with open(path) as text:
            record = json.load(text)
        record["datasets"][0]["coordSys"] = "EPSG:3857"
        record["datasets"][0]["coverage"] = {"origin": [-self.EDGE, -self.EDGE], "extent": [2 * self.EDGE] * 2,
                                             "coordSys": "EPSG:3857"}
        with open(path, "w") as out:
            json.dump(record, out)
        return path

    def levels(self, result):
        document = validate(self, result.out, "check")
        return [(level["level"], level["outside"], level["missing"]) for level in document["datasets"][0]["levels"]]

    def test_same_tiles_as_in_grid_units(self):
        record = self.mercator_record()
        # degrees, the same area in metres
        cases = [
            ("0,0,90,60", "0,0,%r,8399737.889818357" % (self.EDGE / 2)),
            ("-180,-85,180,85", "%r,-19971868.880408563,%r,19971868.880408563" % (-self.EDGE, self.EDGE)),
            ("10,45,10.5,45.5", "1113194.9079327357,5621521.486192066,1168854.6533293726,5700582.811218497"),
        ]
        for degrees, metres in cases:
            with self.subTest(degrees=degrees):
                converted = run("check", "--json", record, "--within-lonlat", "--within=" + degrees)
                given = run("check", "--json", record, "--within=" + metres)
                self.assertEqual((converted.code, converted.err), (1, ""), converted)
                self.assertEqual(self.levels(converted), self.levels(given))
        # On a geographic grid degrees are the grid's units.
        example = [run("check", "--json", OPTIONS.example, *args)
                   for args in (["--within-lonlat", "--within=-10,-10,10,10"], ["--within=-10,-10,10,10"])]
        self.assertEqual(self.levels(example[0]), self.levels(example[1]))

    def test_refused(self):
        record = self.mercator_record()
        plain = write_record_file("plain.json", [("plain", [(2, 1)], 0)])
        # args, the message after "krdbm-tiles: "
        cases = [
            ([record, "--within-lonlat", "--within=0,0,10,90"], "--within-lonlat: (10, 90) has no place in the grid "
                                                                 "of dataset mercator\n"),
            ([plain, "--within-lonlat", "--within=0,0,10,10"], "--within-lonlat: dataset plain has no grid "
                                                                "coordinate system to convert degrees into\n"),
            ([record, "--within-lonlat"], "--within-lonlat needs --within (see krdbm-tiles help check)\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("check", *args)
                self.assertEqual((result.code, result.out), (2, ""), result)
                self.assertEqual(result.err, "krdbm-tiles: " + message)


class TileLists(unittest.TestCase):
    """check --list: one tile a line for scripts, as LEVEL COL ROW PATH,
    the paths alone, NUL-terminated paths or JSON records."""

    # The example's tiles of each kind (level, column, row).
    MISSING = [(2, 5, 1), (2, 6, 1), (3, 3, 2), (3, 4, 2), (3, 11, 6)]
    ORPHANS = [(3, column, row) for row in (2, 3) for column in (10, 11, 12, 13)]

    def lines(self, *args):
        result = run("check", OPTIONS.example, *args)
        self.assertEqual(result.err, "", result)
        return result, result.out.splitlines()

    def test_kinds(self):
        ordered = lambda tiles: sorted(tiles, key=lambda tile: (tile[0], tile[2], tile[1]))
        # --list words, the tiles listed, in the order listed
        cases = [
            (["missing"], self.MISSING),
            (["holes"], self.MISSING),  # every missing tile of the example is a hole
            (["orphans"], ordered(self.ORPHANS)),
            (["missing,orphans"], ordered(self.MISSING + self.ORPHANS)),
            (["orphans", "holes"], ordered(self.MISSING + self.ORPHANS)),  # --list again
            (["orphans,found"], None),  # every found tile, orphans among them once
        ]
        for words, tiles in cases:
            with self.subTest(words=words):
                args = []
                for word in words:
                    args += ["--list", word]
                result, lines = self.lines(*args)
                self.assertEqual(result.code, 1, result)
                listed = []
                for line in lines:
                    match = re.match(r"^(\d+) (\d+) (\d+) (.*/L0(\d)/R0*(\d+)_C0*(\d+)\.dds)$", line)
                    self.assertIsNotNone(match, line)
                    level, column, row = int(match.group(1)), int(match.group(2)), int(match.group(3))
                    self.assertEqual((level, row, column), tuple(int(match.group(i)) for i in (5, 6, 7)), line)
                    self.assertTrue(os.path.isfile(host_path(match.group(4))) == (tiles is None or (level, column, row)
                                                                       in self.ORPHANS), line)
                    listed.append((level, column, row))
                if tiles is None:
                    self.assertEqual(len(listed), 165)
                    self.assertEqual(len(set(listed)), 165)
                else:
                    self.assertEqual(listed, tiles)
        result, lines = self.lines("--list", "missing", "--levels", "0-1")
        self.assertEqual((result.code, lines), (0, []))

    def test_forms(self):
        found = [line.split(" ", 3) for line in self.lines("--list", "found")[1]]
        # A found tile's path is where it was found: (3, 7, 7) is in the
        # search directory.
        self.assertEqual([path.replace("\\", "/")[-32:] for level, column, row, path in found
                          if (level, column, row) == ("3", "7", "7")], ["/patches/terrain/L03/R07_C07.dds"])
        paths = self.lines("--list", "found", "--paths")[1]
        self.assertEqual(paths, [path for *_, path in found])
        completed = subprocess.run(command(["check", OPTIONS.example, "--list", "found", "-0"]),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=OPTIONS.work_dir, timeout=300)
        self.assertEqual(completed.returncode, 1)
        self.assertTrue(completed.stdout.endswith(b"\0"))
        self.assertEqual(completed.stdout.decode().split("\0")[:-1], paths)
        # JSON Lines: one record a tile, each valid by its schema.
        result, lines = self.lines("--list", "missing,orphans", "--json")
        records = [validate(self, line, "check-list") for line in lines]
        text = self.lines("--list", "missing,orphans")[1]
        self.assertEqual([(r["level"], r["column"], r["row"], r["path"]) for r in records],
                         [tuple(map(int, line.split(" ", 3)[:3])) + (line.split(" ", 3)[3],) for line in text])
        self.assertEqual({r["category"] for r in records}, {"hole", "orphan"})
        self.assertEqual({r["dataset"] for r in records}, {"terrain"})

    @posix_only  # names with a newline are not Windows names
    def test_odd_names(self):
        record = write_record_file("odd.json", [("odd", [(1, 1)], 0)])
        with open(record) as text:
            document = json.load(text)
        odd = work_path("odd\nname")
        os.makedirs(odd, exist_ok=True)
        document["datasets"][0]["rootPath"] = odd
        with open(record, "w") as out:
            json.dump(document, out)
        result = run("check", record, "--list", "missing")
        self.assertEqual(result.out.count("\n"), 1, result)
        self.assertIn("odd\\u000aname/L00/R0_C0.dds\n", result.out)
        completed = subprocess.run(command(["check", record, "--list", "missing", "-0"]), stdout=subprocess.PIPE,
                                   cwd=OPTIONS.work_dir, timeout=60)
        self.assertEqual(completed.stdout, (odd + "/L00/R0_C0.dds").encode() + b"\0")

    @posix_only  # the same code on every platform; a million tiles are slow under Wine
    def test_every_tile_of_a_large_level(self):
        record = write_record_file("list-large.json", [("large", [(1024, 1024)], 0)])
        completed = subprocess.run(command(["check", record, "--list", "missing", "--paths"]), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=OPTIONS.work_dir, timeout=300)
        self.assertEqual(completed.returncode, 1, completed.stderr)
        lines = completed.stdout.split(b"\n")
        self.assertEqual(len(lines), 1024 * 1024 + 1)
        self.assertTrue(lines[-2].endswith(b"/L00/R1023_C1023.dds"), lines[-2])

    def test_refused(self):
        example = OPTIONS.example
        # args, the message after "krdbm-tiles: "
        cases = [
            (["--list", "stray"], '--list: "stray" is not missing, holes, orphans, found or strays (see '
                                  'krdbm-tiles help check)\n'),
            (["--list", "missing,"], '--list: "" is not missing, holes, orphans, found or strays (see krdbm-tiles '
                                     'help check)\n'),
            (["--list", "strays", "--method", "stat"],
             "--list strays needs the directory listings of --method list; --method stat reads no directory and "
             "finds no strays\n"),
            (["--strays", "some"], '--strays: "some" is not format or all (see krdbm-tiles help check)\n'),
            (["--paths"], "--paths needs --list (see krdbm-tiles help check)\n"),
            (["-0"], "--null needs --list (see krdbm-tiles help check)\n"),
            (["--list", "missing", "--json", "--paths"],
             "--list --json writes JSON records; --paths and -0 are for the lines of text\n"),
            (["--list", "missing", "--svg", "-"],
             "--svg -: standard output already takes the list (--list); name a file for the picture\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run("check", example, *args)
                self.assertEqual((result.code, result.out), (2, ""), result)
                self.assertEqual(result.err, "krdbm-tiles: " + message)


def stray_pyramid(name, files, pattern="$(LEVELNAME)/R$(ROW)_C$(COL).$(FILEFORMAT)", **record):
    """A record of one dataset over a folder of its own holding `files`
    (names under it); levels 2 x 1 and 4 x 2 named L00 and L01 unless
    `record` says otherwise. Returns the record's path and the folder."""
    folder = work_path(name)
    shutil.rmtree(folder, ignore_errors=True)
    for file in files:
        os.makedirs(os.path.dirname(os.path.join(folder, file)), exist_ok=True)
        with open(os.path.join(folder, file), "w") as out:
            out.write("tile")
    dataset = {
        "name": name,
        "rootPath": folder,
        "fileFormat": "dds",
        "pattern": pattern,
        "firstLevel": 0,
        "levels": [{"name": "L00", "columns": 2, "rows": 1}, {"name": "L01", "columns": 4, "rows": 2}],
        "coverage": {"origin": [-180, -90], "extent": [360, 180]},
    }
    dataset.update(record)
    path = work_path(name + ".json")
    with open(path, "w") as out:
        json.dump({"database": name, "datasets": [dataset]}, out)
    return path, folder


class StrayFiles(unittest.TestCase):
    """Files in the directories read that no tile names: counted, listed
    and explained where a level finds less than it holds."""

    TILES = ["L00/R0_C0.dds", "L00/R0_C1.dds"] + ["L01/R%d_C%d.dds" % (r, c) for r in (0, 1) for c in range(4)]

    def test_counted_listed_and_kinds(self):
        if OPTIONS.emulator or os.name != "posix":
            self.skipTest("the Windows builds build names instead of reading them back: no strays counted")
        # A name of a tile outside the grid and one of the format that no
        # tile has, two of other formats (one the format in capitals) and a
        # folder: two strays of the format, four of any name.
        record, folder = stray_pyramid("strays", self.TILES + ["L00/R0_C9.dds", "L01/extra.dds", "L01/upper.DDS",
                                                               "L01/notes.txt", "L01/old/R0_C0.dds"])
        result = run("check", record)
        self.assertEqual(result.code, 0, result)
        self.assertIn("  level  name  columns  rows  tiles  found  missing  holes  orphans  strays  shared\n", result.out)
        self.assertRegex(result.out, r"\n      1  L01 +4 +2 +8 +8 +0 +0 +0 +1 +0\n")
        self.assertIn("  strays (files no tile names):\n    level 0: %s/L00/R0_C9.dds\n" % folder, result.out)
        self.assertTrue(result.out.endswith("10 of 10 tiles found, 0 missing; 2 strays\n"), result)
        self.assertNotIn("hint:", result.out)
        document = validate(self, run("check", "--json", record).out, "check")
        self.assertEqual((document["strays"], document["strayKinds"]), (2, "fileFormat"))
        self.assertEqual([(level["strays"], level["straysNotCounted"]) for level in document["datasets"][0]["levels"]],
                         [(1, None), (1, None)])
        self.assertEqual(document["datasets"][0]["levels"][1]["strayPaths"], [folder + "/L01/extra.dds"])
        self.assertIsNone(document["datasets"][0]["hint"])
        every = validate(self, run("check", "--json", "--strays", "all", record).out, "check")
        self.assertEqual((every["strays"], every["strayKinds"]), (4, "all"))
        # The list: every stray after its level's tiles.
        self.assertEqual(run("check", record, "--list", "strays,missing").out,
                         "0 - - %s/L00/R0_C9.dds\n1 - - %s/L01/extra.dds\n" % (folder, folder))
        listed = run("check", record, "--list", "strays", "--paths", "--strays", "all").out.splitlines()
        self.assertEqual(listed[0], folder + "/L00/R0_C9.dds")
        self.assertEqual(sorted(listed[1:]), [folder + "/L01/" + name for name in ("extra.dds", "notes.txt",
                                                                                    "upper.DDS")])
        completed = subprocess.run(command(["check", record, "--list", "strays", "-0"]), stdout=subprocess.PIPE,
                                   cwd=OPTIONS.work_dir, timeout=60)
        self.assertEqual(completed.stdout.split(b"\0"), [(folder + "/L00/R0_C9.dds").encode(),
                                                        (folder + "/L01/extra.dds").encode(), b""])
        lines = run("check", record, "--list", "strays,found", "--json").out.splitlines()
        records = [validate(self, line, "check-list") for line in lines]
        self.assertEqual([r["category"] for r in records], ["found"] * 2 + ["stray"] + ["found"] * 8 + ["stray"])
        self.assertNotIn("column", records[2])

    def test_not_counted_by_stat(self):
        record, _ = stray_pyramid("strays-stat", self.TILES + ["L00/R0_C9.dds"])
        result = run("check", record, "--method", "stat")
        self.assertEqual(result.code, 0, result)
        self.assertIn("\n  strays not counted: --method stat answers by status queries and reads no directory\n",
                      result.out)
        self.assertNotIn("strays  shared", result.out)
        document = validate(self, run("check", "--json", "--method", "stat", record).out, "check")
        self.assertIsNone(document["strays"])
        level = document["datasets"][0]["levels"][0]
        self.assertEqual((level["strays"], level["strayPaths"]), (None, []))
        self.assertEqual(level["straysNotCounted"], "--method stat answers by status queries and reads no directory")
        svg = work_path("strays-stat.svg")
        self.assertEqual(run("check", record, "--method", "stat", "--svg", svg).code, 0)
        with open(svg) as picture:
            self.assertIn(">strays not counted: --method stat answers by status queries and reads no directory<",
                          picture.read())

    def hint(self, record, *args):
        """The hint line of the table and the JSON report's hint, which
        agree; both methods give it."""
        hints = []
        for method in ("list", "stat"):
            result = run("check", record, "--method", method, *args)
            self.assertEqual(result.code, 1, result)
            lines = [line.strip() for line in result.out.splitlines() if line.strip().startswith("hint:")]
            self.assertEqual(len(lines), 1, result)
            document = validate(self, run("check", "--json", "--method", method, record, *args).out, "check")
            hint = document["datasets"][0]["hint"]
            self.assertEqual(hint["text"], lines[0])
            hints.append(hint)
        self.assertEqual(hints[0]["cause"], hints[1]["cause"])
        return hints[0]

    @posix_only  # Windows finds "R0_C0.DDS" as "R0_C0.dds": nothing to explain
    def test_hint_names_the_file_format_case(self):
        record, _ = stray_pyramid("hint-case", self.TILES, fileFormat="DDS")
        hint = self.hint(record)
        self.assertEqual((hint["levels"], hint["cause"]), ([0, 1], "fileFormatCase"))
        self.assertEqual(hint["text"], 'hint: the record and the files disagree at levels 0-1: 10 of 10 sampled '
                                       'strays are tiles with "fileFormat": "dds" instead of "DDS"')

    def test_hint_names_the_level_padding(self):
        levels = [{"name": "L0", "columns": 2, "rows": 1}, {"name": "L1", "columns": 4, "rows": 2}]
        record, _ = stray_pyramid("hint-padding", self.TILES, levels=levels)
        hint = self.hint(record)
        self.assertEqual((hint["cause"], hint["fitting"]), ("levelNamePadding", hint["sampled"]))
        self.assertIn('level names padded to 2 digits ("L00" instead of "L0")', hint["text"])

    def test_hint_names_the_row_direction(self):
        # The files count rows from the north; the record from the south,
        # with data in the northern half: the files found are those of
        # tiles outside it.
        north = ["L00/R0_C0.dds", "L00/R0_C1.dds"] + ["L01/R0_C%d.dds" % c for c in range(4)] + [
            "L02/R%d_C%d.dds" % (r, c) for r in (0, 1) for c in range(8)]
        record, _ = stray_pyramid("hint-rows", north, levels=[
            {"name": "L00", "columns": 2, "rows": 1}, {"name": "L01", "columns": 4, "rows": 2},
            {"name": "L02", "columns": 8, "rows": 4}], dataExtent={"origin": [-180, 0], "extent": [360, 90]})
        hint = self.hint(record)
        self.assertEqual((hint["levels"], hint["cause"]), ([1, 2], "rowDirection"))
        self.assertIn('"pattern": "$(LEVELNAME)/R$(ROW_R)_C$(COL).$(FILEFORMAT)" (rows counted from the north edge)',
                      hint["text"])

    def test_no_change_fits(self):
        record, _ = stray_pyramid("hint-none", ["L00/tile-0-0.dds", "L00/tile-0-1.dds"])
        hint = self.hint(record)
        self.assertEqual((hint["cause"], hint["change"], hint["sampled"]), (None, None, 2))
        self.assertIn("no change tried", hint["text"])


def run_on_terminal(args, term="xterm", seconds_before_interrupt=None):
    """Runs the program with stderr on a pseudo-terminal; returns the code
    and what the terminal received."""
    master, slave = pty.openpty()
    env = dict(os.environ, TERM=term)
    process = subprocess.Popen(command(args), stdout=subprocess.DEVNULL, stderr=slave, cwd=OPTIONS.work_dir, env=env)
    os.close(slave)
    received = b""
    started = time.monotonic()
    interrupted = False
    while True:
        if seconds_before_interrupt is not None and not interrupted and b"tiles/s" in received:
            time.sleep(seconds_before_interrupt)
            process.send_signal(signal.SIGINT)
            interrupted = True
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        received += chunk
        if time.monotonic() - started > 120:
            process.kill()
    os.close(master)
    return process.wait(), received.decode("utf-8", "replace")


class Progress(unittest.TestCase):
    """The progress line: shown on a terminal, with tiles per second and
    the time left, cleared at the end and on an interrupt."""

    # The status query of every tile: a check whose time follows the grid,
    # where the list method reads the few directories once.
    method = ["--method", "stat"]

    def record(self, columns=4096, rows=4096):
        # Each tile looked for in four directories: a check that takes
        # longer than the half second before the line is drawn.
        return write_record_file("progress.json", [("progress", [(columns, rows)], 3)])

    def assert_cleared(self, screen):
        last = screen.rfind("tiles/s")
        self.assertNotEqual(last, -1, repr(screen[-300:]))
        self.assertRegex(screen[last:], r"left\r +\r$")

    def sized_for(self, seconds):
        """A record whose check takes at least `seconds` (up to 16 million
        tiles), however fast the check is on this machine: levels of more
        and more rows are timed until one takes that long. Each size is
        timed twice and the faster run counts: a run slowed by the other
        tests running beside it would pick a level too small."""
        columns, rows = 256, 256
        while True:
            record = self.record(columns, rows)
            elapsed = None
            for _ in range(2):
                started = time.monotonic()
                result = run("check", record, "--jobs", "1", "--no-progress", *self.method)
                self.assertEqual(result.code, 1, result)
                took = max(time.monotonic() - started, 0.001)
                elapsed = took if elapsed is None else min(elapsed, took)
            if elapsed >= seconds or rows >= 65536:
                return record, columns * rows
            rows = min(65536, rows * max(2, min(16, int(1.5 * seconds / elapsed) + 1)))

    @posix_only
    def test_shown_and_cleared(self):
        record, tiles = self.sized_for(1.0)
        code, screen = run_on_terminal(["check", record, "--jobs", "1"] + self.method)
        self.assertEqual(code, 1, screen[-300:])
        self.assertRegex(screen, r"\r\[[#-]{20}\] +\d+%% \d+/%d tiles, [\d.]+[kM]? tiles/s, \d+:\d\d left" % tiles)
        self.assert_cleared(screen)

    @posix_only
    def test_cleared_on_interrupt(self):
        code, screen = run_on_terminal(["check", self.record(), "--jobs", "1"] + self.method,
                                       seconds_before_interrupt=0.2)
        self.assertEqual(code, -signal.SIGINT, screen[-300:])
        self.assert_cleared(screen)

    @posix_only
    def test_off(self):
        record = self.record(512, 256)
        for args, term in ((["--no-progress"], "xterm"), (["-q"], "xterm"), ([], "dumb")):
            with self.subTest(args=args, term=term):
                code, screen = run_on_terminal(args + ["check", record, "--jobs", "1"], term=term)
                self.assertEqual(code, 1, screen)
                self.assertEqual(screen, "")


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tiles", required=True)
    parser.add_argument("--example", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--schemas", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--emulator", action="append", default=[])
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.emulator = [word for word in OPTIONS.emulator if word]
    OPTIONS.example = os.path.abspath(OPTIONS.example)
    shutil.rmtree(OPTIONS.work_dir, ignore_errors=True)
    os.makedirs(OPTIONS.work_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
