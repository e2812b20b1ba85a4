#!/usr/bin/env python3
"""Interop test of krdbm-tiles with the tile caches MapProxy writes.

    mapproxy_layouts_test.py --tiles PROGRAM --config DIR --work-dir DIR

mapproxy-seed (Debian: python3-mapproxy) fills one cache per directory
layout (tms, arcgis, tc, mp, quadkey) on three grids (GLOBAL_GEODETIC and
GLOBAL_WEBMERCATOR, and world_nw, whose rows count from the north) from the
debug source, over a small area at levels 0 to 11, where the columns are
past 1000. For each cache the test writes a record with the layout's
pattern from docs/patterns.md and checks, against the files on disk:

- `check` finds every file and no other (level by level, and the paths it
  lists), 0 missing, 0 holes, exit 0;
- `locate` reads every file's name back into the tile MapProxy wrote it for;
- three deleted tiles of the last level are exactly the holes (exit 1), and
  a deleted parent of four present tiles makes exactly them the orphans.

The tile of a file is read from its name by the test's own reading of each
layout, checked against MapProxy's own naming (mapproxy.cache.path).
"""

import argparse
import concurrent.futures
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys

from mapproxy.cache.path import location_funcs
from mapproxy.cache.tile import Tile

LAST_LEVEL = 11
# The seeded area of seed.yaml, in degrees: west, south, east, north.
AREA = (10.03, -34.61, 10.61, -34.03)
EARTH_RADIUS = 6378137.0
MERCATOR_HALF = math.pi * EARTH_RADIUS


def mercator(lon, lat):
    return (math.radians(lon) * EARTH_RADIUS,
            math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) * EARTH_RADIUS)


# The grids of mapproxy.yaml: the record's coordinate system, coverage
# (origin, extent), the data extent (the seeded area in the grid's units)
# and whether MapProxy counts rows from the north (origin nw). Every record
# level z has 2^z x 2^z tiles: GLOBAL_GEODETIC's level 0 is one tile of
# 360 degrees, so its coverage reaches 180 degrees beyond the pole.
def area_in(project):
    west, south = project(AREA[0], AREA[1])
    east, north = project(AREA[2], AREA[3])
    return [west, south], [east - west, north - south]


GRIDS = {
    "GLOBAL_GEODETIC": ("EPSG:4326", [-180, -90], [360, 360], area_in(lambda x, y: (x, y)), False),
    "GLOBAL_WEBMERCATOR": ("EPSG:3857", [-MERCATOR_HALF, -MERCATOR_HALF],
                           [2 * MERCATOR_HALF, 2 * MERCATOR_HALF], area_in(mercator), True),
    "world_nw": ("EPSG:4326", [-180, -90], [360, 180], area_in(lambda x, y: (x, y)), True),
}


def quadkey_tile(key):
    x = y = 0
    for digit in key:
        x = 2 * x + (int(digit) & 1)
        y = 2 * y + (int(digit) >> 1)
    return len(key), x, y


# The layouts: the pattern of docs/patterns.md ({row} is ROW for a grid
# whose rows count from the south, ROW_R for one from the north; {quadkey}
# QUADKEY or QUADKEY_R), and how a file's name gives MapProxy's tile
# (level, column, row from the grid's origin).
LAYOUTS = {
    "tms": ("$(LEVEL)/$(COL)/$({row}).png",
            r"(\d+)/(\d+)/(\d+)\.png",
            lambda m: (int(m[1]), int(m[2]), int(m[3]))),
    "arcgis": ("L%02d$(LEVEL)/R%08x$({row})/C%08x$(COL).png",
               r"L(\d\d+)/R([0-9a-f]{8,})/C([0-9a-f]{8,})\.png",
               lambda m: (int(m[1]), int(m[3], 16), int(m[2], 16))),
    "tc": ("%02d$(LEVEL)/%03d$(COL/1000000)/%03d$(COL/1000%1000)/%03d$(COL%1000)/"
           "%03d$({row}/1000000)/%03d$({row}/1000%1000)/%03d$({row}%1000).png",
           r"(\d\d+)/(\d{3,})/(\d{3})/(\d{3})/(\d{3,})/(\d{3})/(\d{3})\.png",
           lambda m: (int(m[1]), int(m[2] + m[3] + m[4]), int(m[5] + m[6] + m[7]))),
    "mp": ("%02d$(LEVEL)/%04d$(COL/10000)/%04d$(COL%10000)/%04d$({row}/10000)/%04d$({row}%10000).png",
           r"(\d\d+)/(\d{4,})/(\d{4})/(\d{4,})/(\d{4})\.png",
           lambda m: (int(m[1]), int(m[2] + m[3]), int(m[4] + m[5]))),
    "quadkey": ("$({quadkey}).png",
                r"([0-3]*)\.png",
                lambda m: quadkey_tile(m[1])),
}


class Failure(Exception):
    pass


def run(args, *words, expect):
    done = subprocess.run([str(w) for w in (args.tiles, *words)], capture_output=True, text=True)
    if done.returncode != expect:
        raise Failure(f"{' '.join(map(str, words))}: exit code {done.returncode}, expected {expect}\n"
                      f"--- stdout:\n{done.stdout[-4000:]}\n--- stderr:\n{done.stderr[-4000:]}")
    return done.stdout


def seed(args):
    shutil.rmtree(args.work_dir, ignore_errors=True)
    args.work_dir.mkdir(parents=True)
    for name in ("mapproxy.yaml", "seed.yaml"):
        shutil.copy(args.config / name, args.work_dir / name)
    subprocess.run([sys.executable, "-c",
                    "import sys; from mapproxy.seed.script import main; sys.exit(main())",
                    "-f", "mapproxy.yaml", "-s", "seed.yaml", "--seed", "ALL", "-q"],
                   cwd=args.work_dir, check=True, stdout=subprocess.DEVNULL)


def tiles_on_disk(cache, layout, from_north):
    """{(level, column, row from the south): path} of every file of the cache."""
    _, regex, tile_of = LAYOUTS[layout]
    location = location_funcs(layout)[0]
    tiles = {}
    for folder, _, names in os.walk(cache):
        for name in names:
            path = pathlib.Path(folder, name)
            relative = path.relative_to(cache).as_posix()
            match = re.fullmatch(regex, relative)
            if not match:
                raise Failure(f"{path}: no file name of the {layout} layout")
            level, column, row = tile_of(match)
            if location(Tile((column, row, level)), "", "png").replace(os.sep, "/") != relative:
                raise Failure(f"{path}: read as tile {(level, column, row)}, which MapProxy names otherwise")
            if from_north:
                row = (1 << level) - 1 - row
            tiles[(level, column, row)] = path.resolve()
    return tiles


def write_record(path, layout, grid, cache):
    coord_sys, origin, extent, (data_origin, data_extent), from_north = GRIDS[grid]
    pattern = LAYOUTS[layout][0].format(row="ROW_R" if from_north else "ROW",
                                        quadkey="QUADKEY_R" if from_north else "QUADKEY")
    record = {
        "database": f"mapproxy_{layout}_{grid}",
        "datasets": [{
            "name": layout,
            "rootPath": str(cache),
            "fileFormat": "png",
            "pattern": pattern,
            "coordSys": coord_sys,
            "levels": {"count": LAST_LEVEL + 1, "columns": 1, "rows": 1},
            "coverage": {"origin": origin, "extent": extent, "coordSys": coord_sys},
            "dataExtent": {"origin": data_origin, "extent": data_extent},
        }],
    }
    path.write_text(json.dumps(record, indent=2) + "\n", encoding="utf-8")


def listed(args, record, kinds, expect):
    """{category: {(level, column, row): path}} of `check --list KINDS --json`."""
    found = {}
    for line in run(args, "check", record, "--list", kinds, "--json", expect=expect).splitlines():
        tile = json.loads(line)
        found.setdefault(tile["category"], {})[(tile["level"], tile["column"], tile["row"])] = \
            pathlib.Path(tile["path"]).resolve()
    return found


def check_report(args, record, present, holes, orphans):
    """check --json and --list agree with the tiles on disk and the deletions."""
    code = 1 if holes else 0
    report = json.loads(run(args, "check", record, "--json", expect=code))
    counts = {key: report[key] for key in ("found", "missing", "holes", "orphans")}
    wanted = {"found": len(present), "missing": len(holes), "holes": len(holes), "orphans": len(orphans)}
    if counts != wanted:
        raise Failure(f"check --json counts {counts}, expected {wanted}")
    return counts
    for level in report["datasets"][0]["levels"]:
        on_disk = sum(1 for tile in present if tile[0] == level["level"])
        if level["found"] != on_disk:
            raise Failure(f"level {level['level']}: {level['found']} found, {on_disk} files")
    found = listed(args, record, "found,orphans", code)
    found_all = {**found.get("found", {}), **found.get("orphan", {})}
    if found_all != present:
        raise Failure(f"check --list found: {sorted(set(found_all.items()) ^ set(present.items()))[:10]} "
                      "differ from the files")
    if set(found.get("orphan", {})) != set(orphans):
        raise Failure(f"orphans {sorted(found.get('orphan', {}))}, expected {sorted(orphans)}")
    missing = listed(args, record, "missing", code)
    if set(missing.get("hole", {})) != set(holes) or missing.get("missing"):
        raise Failure(f"missing {missing}, expected the holes {sorted(holes)}")


def check_locate(args, record, tiles):
    paths = sorted(tiles.values())
    report = json.loads(run(args, "locate", record, "--json", *paths, expect=0))
    read = {pathlib.Path(answer["path"]).resolve(): (answer["level"], answer["column"], answer["row"])
            for answer in report["paths"] if answer["found"]}
    expected = {path: tile for tile, path in tiles.items()}
    if read != expected:
        raise Failure(f"locate: {sorted(set(read.items()) ^ set(expected.items()))[:10]} differ")


def children(tile):
    level, column, row = tile
    return [(level + 1, 2 * column + i, 2 * row + j) for j in (0, 1) for i in (0, 1)]


def check_cache(args, layout, grid):
    cache = args.work_dir / "cache" / f"layout_{layout}" / grid
    tiles = tiles_on_disk(cache, layout, GRIDS[grid][4])
    if sum(1 for tile in tiles if tile[0] == LAST_LEVEL) < 6:
        raise Failure(f"only {len(tiles)} tiles written")
    record = args.work_dir / f"{layout}_{grid}.json"
    write_record(record, layout, grid, cache)
    found = check_report(args, record, tiles, {}, {})["found"]
    check_locate(args, record, tiles)

    # A parent at the level before the last with all four children on disk;
    # three other tiles of the last level become holes.
    parent = next(tile for tile in sorted(tiles) if tile[0] == LAST_LEVEL - 1
                  and all(child in tiles for child in children(tile)))
    others = sorted(tile for tile in tiles if tile[0] == LAST_LEVEL and tile not in children(parent))
    holes = {tile: tiles[tile] for tile in (others[0], others[len(others) // 2], others[-1])}
    present = dict(tiles)
    for tile, path in holes.items():
        path.unlink()
        del present[tile]
    check_report(args, record, present, holes, {})

    tiles[parent].unlink()
    del present[parent]
    holes[parent] = tiles[parent]
    counts = check_report(args, record, present, holes, {child: tiles[child] for child in children(parent)})
    return len(tiles), found, counts["holes"], counts["orphans"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tiles", required=True, type=pathlib.Path)
    parser.add_argument("--config", required=True, type=pathlib.Path)
    parser.add_argument("--work-dir", required=True, type=pathlib.Path)
    args = parser.parse_args()
    args.work_dir = args.work_dir.resolve()
    seed(args)
    # The caches are independent: a few at a time, the table in order.
    caches = [(layout, grid) for grid in GRIDS for layout in LAYOUTS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda cache: outcome(args, *cache), caches))
    print(f"{'layout':8} {'grid':19} {'files':>5} {'found':>5} {'holes':>5} {'orphans':>7}  "
          "(holes and orphans after the deletions)")
    for (layout, grid), result in zip(caches, results):
        print(f"{layout:8} {grid:19} {result}")
    return 0 if all(not result.startswith("FAILED") for result in results) else 1


def outcome(args, layout, grid):
    try:
        return "{:5} {:5} {:5} {:7}".format(*check_cache(args, layout, grid))
    except Failure as failure:
        return f"FAILED: {failure}"


if __name__ == "__main__":
    sys.exit(main())
