#!/usr/bin/env python3
"""doc_examples_test.py --source DIR --build DIR --build-name NAME

Runs the command examples of docs/*.md that show output and compares what
the commands print with what the page shows. An example is a fenced block of
"$ command" lines, each followed by the output it shows (stdout and stderr
together), or a JSON block showing a command's JSON output or a part of it.
The line before the block says what the test does with it, in an HTML
comment that renders as nothing:

  <!-- example: checked -->
      run in the checkout by the Linux builds' test;
  <!-- example: checked, build windows32 -->
      only by the test of that build (its folder name);
  <!-- example: checked, build windows, run in the build folder -->
      with the build folder as the working folder;
  <!-- example: checked, output of COMMAND at PATH -->
      a JSON block: COMMAND's JSON document, or the value at PATH in it
      ("datasets[0].levels[3]"), must equal the block;
  <!-- example: not checked, REASON -->
      left out, with the reason (a file the checkout does not have).

A block that shows a command's output without such a line fails the test,
so that no new example escapes it. In the output shown, "<word>" (such as
<checkout> or <address>) stands for any text without blanks. krdbm-tiles is
the build's own (its bin folder comes first in PATH).
"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
MARK = re.compile(r"^\s*<!-- example: (.*?) -->\s*$")
PLACEHOLDER = re.compile(r"<[A-Za-z][\w -]*>")
LINUX_BUILD = None  # examples without "build ..." run in every Linux build


class Example:
    def __init__(self, page, line, mark, text):
        self.page = page
        self.line = line
        self.mark = mark
        self.text = text

    def where(self):
        return f"{self.page.name}:{self.line}"


def examples(page):
    """The fenced blocks of the page, each with the mark before it (or None)."""
    lines = page.read_text(encoding="utf-8").splitlines()
    index = 0
    while index < len(lines):
        if not FENCE.match(lines[index]):
            index += 1
            continue
        start = index
        indent = len(lines[start]) - len(lines[start].lstrip())
        index += 1
        body = []
        while index < len(lines) and not FENCE.match(lines[index]):
            body.append(lines[index][indent:])
            index += 1
        index += 1
        before = lines[start - 1] if start > 0 else ""
        mark = MARK.match(before)
        yield Example(page, start + 1, mark.group(1) if mark else None,
                      (lines[start].strip(), body))


def shows_output(body):
    """Whether a block of commands shows what one of them prints."""
    commands = [line for line in body if line.startswith("$ ")]
    return bool(commands) and len(commands) < len(body)


def pattern_of(text):
    """A regular expression for shown text, its placeholders matching any
    text without blanks."""
    parts = PLACEHOLDER.split(text)
    return "[^ \t\n]*?".join(re.escape(part) for part in parts)


def run(command, cwd, env):
    done = subprocess.run(["bash", "-o", "pipefail", "-c", command + " 2>&1"], cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=300)
    return done.stdout.decode("utf-8", "replace")


def commands_and_outputs(body):
    """Pairs (command, output shown) of a block of "$ " lines."""
    pairs = []
    for line in body:
        if line.startswith("$ "):
            pairs.append([line[2:], []])
        elif pairs:
            pairs[-1][1].append(line)
    return [(command, "\n".join(shown)) for command, shown in pairs]


def check_commands(example, cwd, env):
    faults = []
    for command, shown in commands_and_outputs(example.text[1]):
        # Tabs as a terminal shows them, and as the page does.
        got = run(command, cwd, env).rstrip("\n").expandtabs()
        shown = shown.expandtabs()
        if not re.fullmatch(pattern_of(shown), got, re.DOTALL):
            faults.append(f"{example.where()}: $ {command}\n--- shown:\n{shown}\n--- printed:\n{got}")
    return faults


def at_path(document, path):
    for key, index in re.findall(r"([A-Za-z_]\w*)|\[(\d+)\]", path):
        document = document[key] if key else document[int(index)]
    return document


def same_json(shown, got):
    """Equality of JSON values, a shown string's placeholders matching any
    text without blanks."""
    if isinstance(shown, dict):
        return isinstance(got, dict) and shown.keys() == got.keys() and all(
            same_json(shown[key], got[key]) for key in shown)
    if isinstance(shown, list):
        return isinstance(got, list) and len(shown) == len(got) and all(
            same_json(a, b) for a, b in zip(shown, got))
    if isinstance(shown, str) and isinstance(got, str):
        return re.fullmatch(pattern_of(shown), got) is not None
    return type(shown) is type(got) and shown == got


def check_json(example, how, cwd, env):
    match = re.fullmatch(r"output of (.+?)(?: at (\S+))?", how)
    if not match:
        return [f"{example.where()}: cannot read the mark '{how}'"]
    command, path = match.groups()
    printed = run(command + " 2>/dev/null", cwd, env)
    try:
        got = json.loads(printed)
        if path:
            got = at_path(got, path)
    except (ValueError, KeyError, IndexError, TypeError) as error:
        return [f"{example.where()}: {command} gave no JSON with {path or 'a document'} ({error})"]
    shown = json.loads("\n".join(example.text[1]))
    if not same_json(shown, got):
        return [f"{example.where()}: {command} at {path}\n--- shown:\n"
                f"{json.dumps(shown, indent=2)}\n--- printed:\n{json.dumps(got, indent=2)}"]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--build-name", required=True)
    parser.add_argument("--linux", action="store_true", help="the build is a Linux one")
    args = parser.parse_args()

    env = dict(os.environ)
    env["PATH"] = f"{args.build / 'bin'}{os.pathsep}{env['PATH']}"
    env.pop("COLUMNS", None)
    env["LC_ALL"] = "C.UTF-8"

    faults = []
    checked = 0
    for page in sorted((args.source / "docs").glob("*.md")):
        for example in examples(page):
            fence, body = example.text
            if example.mark is None:
                if shows_output(body):
                    faults.append(f"{example.where()}: an example that shows output has no"
                                  " '<!-- example: ... -->' line before it")
                continue
            words = [word.strip() for word in example.mark.split(",")]
            if words[0] == "not checked":
                if len(words) < 2 or not words[1]:
                    faults.append(f"{example.where()}: 'not checked' without a reason")
                continue
            if words[0] != "checked":
                faults.append(f"{example.where()}: cannot read the mark '{example.mark}'")
                continue
            options = words[1:]
            build = next((o.split(" ", 1)[1] for o in options if o.startswith("build ")), LINUX_BUILD)
            if (build is LINUX_BUILD and not args.linux) or (build not in (LINUX_BUILD, args.build_name)):
                continue
            cwd = args.build if "run in the build folder" in options else args.source
            output_of = next((o for o in options if o.startswith("output of ")), None)
            if output_of:
                faults += check_json(example, output_of, cwd, env)
            else:
                faults += check_commands(example, cwd, env)
            checked += 1
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{checked} examples of docs/ run for the build {args.build_name}, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
