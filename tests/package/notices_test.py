#!/usr/bin/env python3
"""notices_test.py --build DIR --source DIR --maps DIR --copyright FILE
                   [--staged DIR=ORIGIN ...]

Every component of another project that the build puts into a shipped binary
has a stanza of the package's copyright file (cmake/debian/copyright, also
installed as THIRD-PARTY-NOTICES). What a binary holds is read from the
build itself, not from a list:

- the linker's map of each shipped binary (--maps: one <target>.map each,
  written by the link) names the object files and the archive members it
  linked in, and the shared libraries it links against;
- ninja's dependency log names every header each of this tree's object files
  included (headers staged into the build tree, --staged, count as the files
  they were copied from).

Each file from outside the source and build trees is then looked up with
dpkg -S and must fall under a stanza other than the first ("Files: *",
this project's own code), by the copyright format's rules: the last stanza
whose Files pattern matches the file's path wins. Left out are the files of
the system libraries a binary links against dynamically (the C library and
the C++ runtime of Linux: their packages, by source package, are
dependencies of the package and carry their own copyright), and the headers
those libraries' headers include (Linux's kernel headers).
"""
import argparse
import fnmatch
import os
import pathlib
import re
import subprocess
import sys

# Headers, C++'s without a suffix among them.
HEADER = re.compile(r"\.(h|hh|hpp|hxx|tcc|inc|def)$|/include/")


def stanzas(copyright_path):
    """(patterns, first line of License) of each Files stanza, in order."""
    result = []
    for paragraph in re.split(r"\n\s*\n", copyright_path.read_text(encoding="utf-8")):
        fields = {}
        name = None
        for line in paragraph.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if "Files" in fields:
            result.append((fields["Files"].split(), fields.get("License", "").split("\n")[0]))
    return result


def stanza_of(path, all_stanzas):
    """The index of the stanza the path falls under, or None."""
    relative = path.lstrip("/")
    found = None
    for index, (patterns, _) in enumerate(all_stanzas):
        # In the copyright format "*" matches "/" too, as fnmatch's does.
        if any(fnmatch.fnmatchcase(relative, pattern) for pattern in patterns):
            found = index
    return found


def ninja_deps(build):
    """object file (relative to the build folder) -> headers it included."""
    text = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout
    deps = {}
    current = None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    return deps


def link_inputs(map_path):
    """(objects, archive members as (archive, member), shared libraries) that
    the map of a GNU ld link names."""
    objects, members, shared = [], [], []
    in_members = False
    for line in map_path.read_text(encoding="utf-8", errors="replace").splitlines():
        if line.startswith("Archive member included"):
            in_members = True
            continue
        if in_members:
            if line.startswith(("Discarded input sections", "Memory Configuration",
                                "Allocating common symbols", "Linker script and memory map")):
                in_members = False
            else:
                match = re.match(r"^(\S+\.a)\((.+)\)$", line.split(" ")[0])
                if match:
                    members.append((match.group(1), match.group(2)))
                continue
        if line.startswith("LOAD "):
            loaded = line[5:].strip()
            if re.search(r"\.so(\.\d+)*$", loaded):
                shared.append(loaded)
            elif not loaded.endswith(".a"):
                objects.append(loaded)
    return objects, members, shared


class Owners:
    """The Debian package of a file and the source package of a package, from
    one dpkg -S for all files and one dpkg-query for all packages."""

    def __init__(self):
        self.packages = {}
        listed = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${source:Package}\t${Depends}\n"],
                                stdout=subprocess.PIPE, text=True, check=True).stdout
        self.sources = {}
        self.dependencies = {}
        for line in listed.splitlines():
            package, source, depends = (line.split("\t") + ["", ""])[:3]
            self.sources[package] = source or package
            self.dependencies[package] = {re.split(r"[\s(:]", item.strip())[0]
                                          for item in depends.split(",") if item.strip()}

    def look_up(self, paths):
        """Finds the packages of the files and of what their links lead to."""
        wanted = sorted({p for path in paths for p in (path, os.path.realpath(path))} - set(self.packages))
        for path in wanted:
            self.packages[path] = None
        for start in range(0, len(wanted), 500):
            done = subprocess.run(["dpkg", "-S"] + wanted[start:start + 500], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
            for line in done.stdout.splitlines():
                # "pkg[:arch][, pkg2[:arch]]: path"
                owners, _, path = line.partition(": ")
                if path in self.packages:
                    self.packages[path] = owners.split(",")[0].split(":")[0].strip()

    def owner(self, path):
        """The package of the file, or of the file its symbolic links lead to."""
        return self.packages.get(path) or self.packages.get(os.path.realpath(path))

    def source(self, package):
        return self.sources.get(package, package)

    def depends(self, package):
        return self.dependencies.get(package, set())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--maps", required=True, type=pathlib.Path)
    parser.add_argument("--copyright", required=True, type=pathlib.Path)
    parser.add_argument("--staged", action="append", default=[])
    args = parser.parse_args()

    build = args.build.resolve()
    source = args.source.resolve()
    staged = [tuple(item.split("=", 1)) for item in args.staged]
    all_stanzas = stanzas(args.copyright)
    if not all_stanzas or all_stanzas[0][0] != ["*"]:
        print(f"{args.copyright}: the first stanza must be 'Files: *'", file=sys.stderr)
        return 1
    maps = sorted(args.maps.glob("*.map"))
    if not maps:
        print(f"no link map in {args.maps}", file=sys.stderr)
        return 1
    deps = ninja_deps(build)
    owners = Owners()

    def absolute(path):
        return os.path.normpath(path if os.path.isabs(path) else os.path.join(build, path))

    def ours(path):
        return any(path.startswith(str(tree) + os.sep) for tree in (source, build)) and not any(
            path.startswith(os.path.normpath(staged_dir) + os.sep) for staged_dir, _ in staged)

    def unstaged(path):
        for staged_dir, origin in staged:
            staged_dir = os.path.normpath(staged_dir)
            if path.startswith(staged_dir + os.sep):
                return os.path.join(origin, os.path.relpath(path, staged_dir))
        return path

    faults = []
    covered = {}
    for map_path in maps:
        binary = map_path.stem
        objects, members, shared = link_inputs(map_path)
        # The sources (Debian source packages) of the libraries linked
        # dynamically, and the header packages their headers pull in.
        exempt = set()
        owners.look_up(absolute(library) for library in shared)
        for library in shared:
            library = absolute(library)
            if ours(library):
                continue
            package = owners.owner(library)
            if package:
                exempt.add(owners.source(package))

        inputs = set()
        own_objects = []
        for obj in objects:
            path = absolute(obj)
            if not os.path.exists(path):
                continue  # what the linker makes itself ("dll stuff" of MinGW's ld)
            if ours(path):
                own_objects.append(path)
            else:
                inputs.add(path)
        for archive, member in members:
            path = absolute(archive)
            if ours(path):
                # A static library of this tree: its target's object files.
                target = re.sub(r"^lib|\.a$", "", os.path.basename(path))
                marker = f"CMakeFiles/{target}.dir/"
                own_objects += [absolute(o) for o in deps if marker in o and o.endswith("/" + member)]
            else:
                inputs.add(path)
        for obj in own_objects:
            relative = os.path.relpath(obj, build)
            if relative not in deps:
                faults.append(f"{binary}: {relative} is not in ninja's dependency log")
                continue
            for header in deps[relative]:
                path = absolute(header)
                if not ours(path):
                    inputs.add(unstaged(path))

        owners.look_up(inputs)
        header_exempt = set()
        for path in inputs:
            package = owners.owner(path)
            if package and owners.source(package) in exempt:
                header_exempt |= owners.depends(package)
        for path in sorted(inputs):
            real = os.path.realpath(path)
            package = owners.owner(path)
            if package is None:
                faults.append(f"{binary}: {real} belongs to no Debian package; give it a stanza"
                              " and make the test know where it comes from")
                continue
            if owners.source(package) in exempt or (package in header_exempt and HEADER.search(real)):
                continue
            index = stanza_of(real, all_stanzas)
            if not index:
                faults.append(f"{binary}: {real} (Debian: {package}) is built in, but no stanza of"
                              f" {args.copyright.name} names it")
            else:
                covered.setdefault(index, set()).add(package)

    for index in sorted(covered):
        patterns, licence = all_stanzas[index]
        print(f"Files: {patterns[0]} ... ({licence}): from {', '.join(sorted(covered[index]))}")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(maps)} shipped binaries, {len(faults)} components without a stanza")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
