#!/usr/bin/env python3
"""krdbm_tiles_record_schema_test.py --tiles PROGRAM --schema FILE --source DIR
                                     --work-dir DIR [--test-work DIR]

The JSON Schema of record files (tools/krdbm-tiles/schemas/record.schema.json)
against the loader, which is the authority (krdbm-tiles info reads a file
with it: a report on stdout means it loaded):

- every record of examples/, of docs/ (whole records, and the fragments of a
  dataset that the pages show, such as "levels" or "dataExtent") and of the
  fuzzing corpus that the loader reads validates against the schema;
- so does every record file the other tests wrote into their work folders
  (--test-work), when they ran before this one;
- a table of broken copies of the example: each is refused by the loader
  and by the schema, and a table of good ones is accepted by both.

Record files may hold // and /* */ comments, which JSON has not: they are
taken out before the schema sees the text.
"""
import argparse
import copy
import json
import pathlib
import re
import subprocess
import sys

import jsonschema

FENCE = re.compile(r"^\s*```(\w*)\s*$")


def without_comments(text):
    """The text with the comments of a record file taken out, strings kept."""
    return re.sub(r'("(?:\\.|[^"\\])*")|//[^\n]*|/\*.*?\*/',
                  lambda m: m.group(1) or "", text, flags=re.DOTALL)


def loads(path, tiles, work):
    """Whether the loader reads the record file."""
    command = [tiles, "--no-progress", "info", str(pathlib.Path(path).resolve())]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, cwd=work, timeout=60)
    return bool(done.stdout.strip()), done.stderr.decode("utf-8", "replace").strip()


def json_blocks(page):
    """The ```json blocks of a Markdown page, with their line numbers."""
    lines = page.read_text(encoding="utf-8").splitlines()
    index = 0
    while index < len(lines):
        match = FENCE.match(lines[index])
        if not match:
            index += 1
            continue
        start = index
        index += 1
        body = []
        while index < len(lines) and not FENCE.match(lines[index]):
            body.append(lines[index])
            index += 1
        index += 1
        if match.group(1) == "json":
            yield start + 1, "\n".join(body)


def errors(validator, document):
    return [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"
            for e in validator.iter_errors(document)]


# Broken copies of the example: (what, change to the parsed example). Each is
# refused by the loader and by the schema.
def dataset(record):
    return record["datasets"][0]


BROKEN = [
    ("a misspelt field", lambda r: dataset(r).update(patterns=dataset(r).pop("pattern"))),
    ("no pattern", lambda r: dataset(r).pop("pattern")),
    ("no database", lambda r: r.pop("database")),
    ("an empty database name", lambda r: r.update(database="")),
    ("no dataset", lambda r: r.update(datasets=[])),
    ("a negative row count", lambda r: dataset(r)["levels"][2].update(rows=-4)),
    ("a fraction of a column", lambda r: dataset(r)["levels"][0].update(columns=2.5)),
    ("a count beyond 32 bits", lambda r: dataset(r)["levels"][0].update(columns=4294967296)),
    ("a first level as text", lambda r: dataset(r).update(firstLevel="0")),
    ("a negative first level", lambda r: dataset(r).update(firstLevel=-1)),
    ("four search directories", lambda r: dataset(r).update(searchDirectories=["a", "b", "c", "d"])),
    ("a search directory as a number", lambda r: dataset(r).update(searchDirectories=[5])),
    ("65 levels", lambda r: dataset(r).update(
        levels=[{"name": f"L{i}", "columns": 1, "rows": 1} for i in range(65)])),
    ("no levels", lambda r: dataset(r).update(levels=[])),
    ("65 compact levels", lambda r: dataset(r).update(levels={"count": 65, "columns": 0, "rows": 0})),
    ("a name prefix of 65 characters", lambda r: dataset(r).update(
        levels={"count": 1, "columns": 1, "rows": 1, "namePrefix": "L" * 65})),
    ("a field of the compact form misspelt", lambda r: dataset(r).update(
        levels={"count": 1, "columns": 1, "rows": 1, "prefix": "L"})),
    ("an extent of 0", lambda r: dataset(r)["coverage"].update(extent=[360, 0])),
    ("an origin of one number", lambda r: dataset(r)["coverage"].update(origin=[-180])),
    ("an origin as text", lambda r: dataset(r)["coverage"].update(origin=[-180, "-90"])),
    ("a coverage as an array", lambda r: dataset(r).update(coverage=[])),
    ("a data extent with a coordinate system",
     lambda r: dataset(r).update(dataExtent={"origin": [0, 0], "extent": [10, 10], "coordSys": "EPSG:4326"})),
    ("a data extent without its origin", lambda r: dataset(r).update(dataExtent={"extent": [10, 10]})),
    ("U+0000 in the root path", lambda r: dataset(r).update(rootPath="data/\u0000terrain")),
    ("an empty coordinate system", lambda r: dataset(r).update(coordSys="")),
    ("a pattern of 4097 characters", lambda r: dataset(r).update(pattern="p" * 4097)),
    ("$schema as a number", lambda r: r.update({"$schema": 5})),
    ("a title as a number", lambda r: dataset(r).update(title=7)),
]

# Good variants: accepted by both.
GOOD = [
    ("the example as it is", lambda r: None),
    ("with $schema for editors", lambda r: r.update({"$schema": "record.schema.json"})),
    ("compact levels", lambda r: dataset(r).update(
        levels={"count": 4, "columns": 2, "rows": 1, "namePrefix": "L0"})),
    ("a data extent", lambda r: dataset(r).update(dataExtent={"origin": [10, -20], "extent": [45, 35]})),
    ("a level of no tiles", lambda r: dataset(r)["levels"][0].update(columns=0, rows=0)),
    ("every optional field left out", lambda r: [dataset(r).pop(k) for k in
                                                 ("title", "searchDirectories", "fileFormat", "coordSys",
                                                  "firstLevel")]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tiles", required=True)
    parser.add_argument("--schema", required=True, type=pathlib.Path)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--work-dir", required=True, type=pathlib.Path)
    parser.add_argument("--test-work", type=pathlib.Path)
    args = parser.parse_args()

    schema = json.loads(args.schema.read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    dataset_properties = schema["$defs"]["dataset"]["properties"]
    work = args.work_dir
    work.mkdir(parents=True, exist_ok=True)
    faults = []
    checked = 0
    from_tests = 0

    # Record files of the tree and of the other tests' work folders.
    files = sorted((args.source / "examples").rglob("*.json"))
    files += sorted((args.source / "fuzz" / "corpus" / "fuzz_records").glob("*.json"))
    if args.test_work and args.test_work.is_dir():
        files += sorted(p for p in args.test_work.rglob("*.json") if p.is_file())
    for path in files:
        try:
            document = json.loads(without_comments(path.read_text(encoding="utf-8")))
        except (ValueError, UnicodeDecodeError):
            continue  # not JSON: the loader's parser has its own tests
        if not isinstance(document, dict) or "datasets" not in document or "schemaVersion" in document:
            continue  # a report or another JSON file
        loaded, _ = loads(path, args.tiles, work)
        if not loaded:
            continue
        checked += 1
        from_tests += args.test_work is not None and args.test_work in path.parents
        for error in errors(validator, document):
            faults.append(f"{path}: the loader reads it, the schema refuses it: {error}")

    # The records and the fragments of records that the pages show.
    for page in sorted((args.source / "docs").glob("*.md")) + [args.source / "README.md"]:
        for line, text in json_blocks(page):
            where = f"{page.name}:{line}"
            try:
                document = json.loads(without_comments(text))
            except ValueError:
                try:
                    document = json.loads("{" + without_comments(text) + "}")
                except ValueError:
                    continue
                # A member of a dataset, such as "levels": [...].
                for key, value in document.items():
                    if key not in dataset_properties:
                        break
                    checked += 1
                    sub = dict(dataset_properties[key], **{"$defs": schema["$defs"]})
                    for error in errors(jsonschema.Draft202012Validator(sub), value):
                        faults.append(f"{where}: \"{key}\" does not validate: {error}")
                continue
            if isinstance(document, dict) and "datasets" in document and "schemaVersion" not in document:
                checked += 1
                record = work / f"docs-{page.stem}-{line}.json"
                record.write_text(text, encoding="utf-8")
                loaded, message = loads(record, args.tiles, work)
                if not loaded:
                    faults.append(f"{where}: the loader refuses the page's record: {message}")
                for error in errors(validator, document):
                    faults.append(f"{where}: the page's record does not validate: {error}")

    # Broken and good copies of the example, in the work folder: that their
    # directories do not exist there leaves the datasets unconfigured, but
    # the loader reads the file all the same.
    example_path = args.source / "examples" / "terrain" / "terrain.json"
    example = json.loads(without_comments(example_path.read_text(encoding="utf-8")))
    for expected, table in ((False, BROKEN), (True, GOOD)):
        for number, (what, change) in enumerate(table):
            record = copy.deepcopy(example)
            change(record)
            path = work / f"{'good' if expected else 'broken'}-{number}.json"
            path.write_text(json.dumps(record, indent=2), encoding="utf-8")
            loaded, message = loads(path, args.tiles, work)
            valid = not errors(validator, record)
            checked += 1
            if loaded != expected:
                faults.append(f"{what}: the loader {'refuses' if expected else 'reads'} it ({message})")
            if valid != expected:
                faults.append(f"{what}: the schema {'refuses' if expected else 'accepts'} it:"
                              f" {errors(validator, record)}")

    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{checked} records and fragments checked against {args.schema.name}"
          f" ({from_tests} record files written by other tests), {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
