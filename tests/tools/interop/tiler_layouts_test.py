#!/usr/bin/env python3
"""Interop test of krdbm-tiles with the pyramids other tilers write.

    tiler_layouts_test.py --tiles PROGRAM --work-dir DIR [--emulator WORD]...
                          mapproxy --config DIR [--import-only GRID]
    tiler_layouts_test.py --tiles PROGRAM --work-dir DIR gdal_retile
                          --gdal-create PROGRAM --gdal-retile PROGRAM

mapproxy: mapproxy-seed (Debian: python3-mapproxy) fills one cache per
directory layout (tms, arcgis, tc, mp, quadkey) on three grids
(GLOBAL_GEODETIC and GLOBAL_WEBMERCATOR, and world_nw, whose rows count from
the north) from the debug source, over a small area at levels 0 to 11, where
the columns are past 1000. With --import-only only the tms cache on GRID is
seeded and imported from its TileMap document: the case a Windows build
runs under the emulator (Wine), MapProxy running natively.

gdal_retile: gdal_retile.py (Debian: gdal-bin) cuts a raster made by
gdal_create into tiles of 256 pixels with 3 coarser levels, each in a folder
of its own (1 to 3), the full resolution in the target folder.

For each pyramid the test writes a record with the layout's pattern from
docs/patterns.md and checks, against the files on disk:

- `check` finds every file and no other (level by level, and the paths it
  lists), 0 missing, 0 holes, 0 strays (no tiler here writes other files of
  the record's format in the level folders), exit 0;
- `locate` reads every file's name back into the tile it was written for;
- three deleted tiles of the last level are exactly the holes (exit 1), and
  a deleted parent of four present tiles makes exactly them the orphans.

The tile of a file is read from its name by the test's own reading of each
layout; MapProxy's are checked against its own naming (mapproxy.cache.path).
It prints one line per pyramid: files written, found, strays, holes and
orphans after the deletions, and the corrections import-tms printed.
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


class Failure(Exception):
    pass


def run_both(args, *words, expect):
    """(stdout, stderr) of the program run with `words`, whose exit code must be `expect`."""
    done = subprocess.run([str(w) for w in (*args.emulator, args.tiles, *words)], capture_output=True, text=True)
    if done.returncode != expect:
        raise Failure(f"{' '.join(map(str, words))}: exit code {done.returncode}, expected {expect}\n"
                      f"--- stdout:\n{done.stdout[-4000:]}\n--- stderr:\n{done.stderr[-4000:]}")
    return done.stdout, done.stderr


def local_path(args, path):
    """A path the program printed, as this side sees it: under Wine, "Z:"
    is the root of the file system."""
    if args.emulator and re.match(r"^[Zz]:[/\\]", path):
        path = path[2:].replace("\\", "/")
    return pathlib.Path(path).resolve()


def run(args, *words, expect):
    return run_both(args, *words, expect=expect)[0]


def import_tms(args, document, root, record):
    """Imports `document` with the files under `root` into `record`: the
    short names of the claims import-tms overrode, from its stderr lines
    ("krdbm-tiles: DOC: TileMap/BoundingBox: ..."), and "ambiguous" for each
    note on another reading that fits the files as well; and its stderr."""
    _, err = run_both(args, "import-tms", document, "--root", root, "--output", record, expect=0)
    corrections = []
    for line in err.splitlines():
        place = line.split(": ")[2] if line.count(": ") >= 2 else line
        if place.startswith("the files fit as well"):
            corrections.append("ambiguous")
            continue
        name = place.split("/")[1] if place.startswith("TileMap/") else place
        corrections.append(name.split("@")[0].rstrip("/") or name)
    return corrections, err


def write_record(path, dataset):
    path.write_text(json.dumps({"database": path.stem, "datasets": [dataset]}, indent=2) + "\n",
                    encoding="utf-8")


def listed(args, record, kinds, expect):
    """{category: {(level, column, row): path}} of `check --list KINDS --json`."""
    found = {}
    for line in run(args, "check", record, "--list", kinds, "--json", expect=expect).splitlines():
        tile = json.loads(line)
        found.setdefault(tile["category"], {})[(tile["level"], tile["column"], tile["row"])] = \
            local_path(args, tile["path"])
    return found


def check_report(args, record, present, holes, orphans):
    """check --json and --list agree with the tiles on disk and the deletions;
    the level folders hold no file of the record's format but tiles (a
    Windows build counts no strays: it builds the names it looks up, and
    says why on each level)."""
    code = 1 if holes else 0
    report = json.loads(run(args, "check", record, "--json", expect=code))
    counts = {key: report[key] for key in ("found", "missing", "holes", "orphans", "strays")}
    wanted = {"found": len(present), "missing": len(holes), "holes": len(holes), "orphans": len(orphans),
              "strays": None if args.emulator else 0}
    if args.emulator and not all(level["straysNotCounted"] for level in report["datasets"][0]["levels"]):
        raise Failure("strays not counted, and no level says why")
    if counts != wanted:
        raise Failure(f"check --json counts {counts}, expected {wanted}")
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
    return counts


def check_locate(args, record, tiles):
    paths = sorted(tiles.values())
    report = json.loads(run(args, "locate", record, "--json", *paths, expect=0))
    read = {local_path(args, answer["path"]): (answer["level"], answer["column"], answer["row"])
            for answer in report["paths"] if answer["found"]}
    expected = {path: tile for tile, path in tiles.items()}
    if read != expected:
        raise Failure(f"locate: {sorted(set(read.items()) ^ set(expected.items()))[:10]} differ")


def children(tile):
    level, column, row = tile
    return [(level + 1, 2 * column + i, 2 * row + j) for j in (0, 1) for i in (0, 1)]


def check_pyramid(args, record, tiles, delete=True):
    """The checks of a record whose tiles {(level, column, row from the
    south): path} are on disk: (files, found, strays, holes, orphans), the
    last two after the deletions (None without them)."""
    counts = check_report(args, record, tiles, {}, {})
    check_locate(args, record, tiles)
    if not delete:
        return len(tiles), counts["found"], counts["strays"], None, None
    return (len(tiles), counts["found"], counts["strays"]) + delete_and_check(args, record, tiles)


def delete_and_check(args, record, tiles):
    """(holes, orphans) of check after deleting three tiles of the last
    level and then a parent of four present tiles."""

    # A parent at the level before the last with all four children on disk;
    # three other tiles of the last level become holes.
    last = max(tile[0] for tile in tiles)
    parent = next(tile for tile in sorted(tiles) if tile[0] == last - 1
                  and all(child in tiles for child in children(tile)))
    others = sorted(tile for tile in tiles if tile[0] == last and tile not in children(parent))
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
    return counts["holes"], counts["orphans"]


def tiles_in(folder, regex, tile_of):
    """{tile_of(match): path} of every file under folder, each of whose names
    relative to it must match regex."""
    tiles = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = pathlib.Path(directory, name)
            match = re.fullmatch(regex, path.relative_to(folder).as_posix())
            if not match:
                raise Failure(f"{path}: no file name of the layout")
            tiles[tile_of(match)] = path.resolve()
    return tiles


# --- MapProxy

MAPPROXY_LAST_LEVEL = 11
# The seeded area of seed.yaml, in degrees: west, south, east, north.
MAPPROXY_AREA = (10.03, -34.61, 10.61, -34.03)
EARTH_RADIUS = 6378137.0
MERCATOR_HALF = math.pi * EARTH_RADIUS


def mercator(lon, lat):
    return (math.radians(lon) * EARTH_RADIUS,
            math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) * EARTH_RADIUS)


def area_in(project):
    west, south = project(MAPPROXY_AREA[0], MAPPROXY_AREA[1])
    east, north = project(MAPPROXY_AREA[2], MAPPROXY_AREA[3])
    return {"origin": [west, south], "extent": [east - west, north - south]}


# The grids of mapproxy.yaml: the record's coordinate system, coverage
# (origin, extent), data extent (the seeded area in the grid's units) and
# whether MapProxy counts rows from the north (origin nw). Every record
# level z has 2^z x 2^z tiles: GLOBAL_GEODETIC's level 0 is one tile of
# 360 degrees, so its coverage reaches 180 degrees beyond the pole.
MAPPROXY_GRIDS = {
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
MAPPROXY_LAYOUTS = {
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


def mapproxy_tiles(cache, layout, from_north):
    """{(level, column, row from the south): path} of every file of the cache."""
    from mapproxy.cache.path import location_funcs
    from mapproxy.cache.tile import Tile
    _, regex, tile_of = MAPPROXY_LAYOUTS[layout]
    location = location_funcs(layout)[0]
    tiles = {}
    for (level, column, row), path in tiles_in(cache, regex, tile_of).items():
        if location(Tile((column, row, level)), "", "png").replace(os.sep, "/") != \
                path.relative_to(cache).as_posix():
            raise Failure(f"{path}: read as tile {(level, column, row)}, which MapProxy names otherwise")
        if from_north:
            row = (1 << level) - 1 - row
        tiles[(level, column, row)] = path
    return tiles


def mapproxy_cache(args, layout, grid, cache_name=None, last_level=MAPPROXY_LAST_LEVEL, data_extent=None,
                   delete=True):
    cache = args.work_dir / "cache" / (cache_name or f"layout_{layout}") / grid
    coord_sys, origin, extent, grid_data_extent, from_north = MAPPROXY_GRIDS[grid]
    data_extent = data_extent or grid_data_extent
    tiles = mapproxy_tiles(cache, layout, from_north)
    if sum(1 for tile in tiles if tile[0] == last_level) < 6:
        raise Failure(f"only {len(tiles)} tiles written")
    record = args.work_dir / f"{cache.parent.name}_{grid}.json"
    write_record(record, {
        "name": layout,
        "rootPath": str(cache),
        "fileFormat": "png",
        "pattern": MAPPROXY_LAYOUTS[layout][0].format(row="ROW_R" if from_north else "ROW",
                                                      quadkey="QUADKEY_R" if from_north else "QUADKEY"),
        "coordSys": coord_sys,
        "levels": {"count": last_level + 1, "columns": 1, "rows": 1},
        "coverage": {"origin": origin, "extent": extent, "coordSys": coord_sys},
        "dataExtent": data_extent,
    })
    return check_pyramid(args, record, tiles, delete)


# The deep seed of seed.yaml: a tiny area on GLOBAL_GEODETIC up to level 14,
# where the mp layout's columns pass 10 000 (its second group of digits).
# Checked without deletions: check's reports go through every tile of a
# level, and level 14 has 2^28.
MAPPROXY_DEEP_LEVEL = 14
MAPPROXY_DEEP_AREA = (40.03, -34.61, 40.09, -34.55)


def mapproxy_tile_map(args, grid):
    """The TileMap document of the tms_doc cache on `grid`, as MapProxy's TMS
    service gives it: its WSGI application called in this process."""
    import io
    from mapproxy.wsgiapp import make_wsgi_app
    app = make_wsgi_app(str(args.work_dir / "mapproxy.yaml"))
    status = []
    environ = {"REQUEST_METHOD": "GET", "PATH_INFO": f"/tms/1.0.0/layout_tms_doc/{grid}", "QUERY_STRING": "",
               "SERVER_NAME": "localhost", "SERVER_PORT": "80", "HTTP_HOST": "localhost", "SCRIPT_NAME": "",
               "wsgi.url_scheme": "http", "wsgi.input": io.BytesIO(), "wsgi.errors": sys.stderr}
    body = b"".join(app(environ, lambda code, headers, exc_info=None: status.append(code)))
    if not status or not status[0].startswith("200"):
        raise Failure(f"MapProxy's TMS service gave {status} for {grid}: {body[:300]!r}")
    document = args.work_dir / f"tilemap_{grid}.xml"
    document.write_bytes(body)
    return document


ALTERNATIVE_AREA = re.compile(r"the files fit as well with .*, which puts the data extent at "
                              r"\(([-\d.e]+), ([-\d.e]+)\) to \(([-\d.e]+), ([-\d.e]+)\)")


def holds(area, origin, extent):
    """Whether (west, south, east, north) holds the box `origin`, `extent`."""
    return (area[0] <= origin[0] and area[1] <= origin[1] and
            area[2] >= origin[0] + extent[0] and area[3] >= origin[1] + extent[1])


def mapproxy_import(args, grid):
    """The tms cache on `grid` through its TileMap document and import-tms:
    check finds exactly the seeded files, counted by the record's rows (from
    the north with $(ROW_R), 2^level of them as on these grids), and the
    record's data extent holds the seeded area."""
    cache = args.work_dir / "cache" / "layout_tms_doc" / grid
    record = args.work_dir / f"imported_{grid}.json"
    document = mapproxy_tile_map(args, grid)
    corrections, err = import_tms(args, document, cache, record)
    # Its documents give the whole grid, and its seeds fit a level numbering
    # shifted by one and the other row direction as well: import-tms says so.
    if "ambiguous" not in corrections:
        raise Failure(f"import-tms did not note the other readings of MapProxy's {grid} document: {corrections}")
    dataset = json.loads(record.read_text(encoding="utf-8"))["datasets"][0]
    pattern = dataset["pattern"]
    # The levels: the cache's level 0 is one tile above the profile's first,
    # which the document describes, so every record level z has 2^z columns.
    columns = dataset["levels"][0]["columns"]
    if columns != 1:
        raise Failure(f"import-tms read MapProxy's {grid} document with {columns} columns at level 0, not 1")
    # The row direction: these documents count rows from the south whatever
    # the cache does, and the files fit both; where the record keeps the
    # document's and the cache counts from the north, a note must give the
    # reading that places the seeded area.
    seeded = MAPPROXY_GRIDS[grid][3]
    extent = dataset["dataExtent"]
    placed = (extent["origin"][0], extent["origin"][1],
              extent["origin"][0] + extent["extent"][0], extent["origin"][1] + extent["extent"][1])
    if not holds(placed, seeded["origin"], seeded["extent"]):
        noted = [tuple(float(v) for v in m.groups()) for m in map(ALTERNATIVE_AREA.search, err.splitlines()) if m]
        if not MAPPROXY_GRIDS[grid][4] or not any(holds(area, seeded["origin"], seeded["extent"])
                                                  for area in noted):
            raise Failure(f"import-tms placed MapProxy's {grid} data at {placed}, not around the seeded "
                          f"{seeded}, and noted no reading that does: {noted}")
    tiles = mapproxy_tiles(cache, "tms", "ROW_R" in pattern)
    counts = check_report(args, record, tiles, {}, {})
    return (len(tiles), counts["found"], counts["strays"]) + delete_and_check(args, record, tiles) + (corrections,)


def mapproxy_cases(args):
    for name in ("mapproxy.yaml", "seed.yaml"):
        shutil.copy(args.config / name, args.work_dir / name)
    if args.import_only:
        # The one cache of the case, on its grid: a seed of its own.
        import yaml
        seed = yaml.safe_load((args.config / "seed.yaml").read_text(encoding="utf-8"))
        task = dict(seed["seeds"]["all_layouts"], caches=["layout_tms_doc"], grids=[args.import_only])
        seed["seeds"] = {"all_layouts": task}
        (args.work_dir / "seed.yaml").write_text(yaml.safe_dump(seed), encoding="utf-8")
    subprocess.run([sys.executable, "-c",
                    "import sys; from mapproxy.seed.script import main; sys.exit(main())",
                    "-f", "mapproxy.yaml", "-s", "seed.yaml", "--seed", "ALL", "-q"],
                   cwd=args.work_dir, check=True, stdout=subprocess.DEVNULL)
    if args.import_only:
        return [("MapProxy tms, import-tms", args.import_only, lambda: mapproxy_import(args, args.import_only))]
    deep = {"origin": list(MAPPROXY_DEEP_AREA[:2]),
            "extent": [MAPPROXY_DEEP_AREA[2] - MAPPROXY_DEEP_AREA[0], MAPPROXY_DEEP_AREA[3] - MAPPROXY_DEEP_AREA[1]]}

    def mp_deep():
        # The case is the second group of digits: some column past 10 000.
        cache = args.work_dir / "cache" / "layout_mp_deep" / "GLOBAL_GEODETIC"
        columns = [column for (level, column, _) in mapproxy_tiles(cache, "mp", False)
                   if level == MAPPROXY_DEEP_LEVEL]
        if max(columns) < 10000:
            raise Failure(f"the deep seed's columns end at {max(columns)}, before 10 000")
        return mapproxy_cache(args, "mp", "GLOBAL_GEODETIC", "layout_mp_deep", MAPPROXY_DEEP_LEVEL, deep, False)
    return ([(f"MapProxy {layout}", grid, lambda layout=layout, grid=grid: mapproxy_cache(args, layout, grid))
             for grid in MAPPROXY_GRIDS for layout in MAPPROXY_LAYOUTS] +
            [("MapProxy mp, columns > 10000", "GLOBAL_GEODETIC", mp_deep)] +
            [("MapProxy tms, import-tms", grid, lambda grid=grid: mapproxy_import(args, grid))
             for grid in MAPPROXY_GRIDS])


# --- gdal_retile.py

# A raster of 3000 x 2200 pixels of 0.01 degrees, north-west corner at
# (10, 50), cut into tiles of 256 pixels with 3 coarser levels: the full
# resolution has 12 x 9 tiles (names of two digits), the folders 1, 2, 3 have
# 6 x 5, 3 x 3 and 2 x 2 (one digit). In the record's grid, anchored at the
# raster's north-west corner, level 0 is folder 3 with 2 x 2 tiles of 20.48
# degrees, level 3 the full resolution with 16 x 16.
RETILE_LEVELS = 3
RETILE_GRID = {"origin": [10, 50 - 40.96], "extent": [40.96, 40.96], "coordSys": "EPSG:4326"}
RETILE_DATA = {"origin": [10, 28], "extent": [30, 22]}


def retile_cases(args):
    subprocess.run([args.gdal_create, "-of", "GTiff", "-outsize", "3000", "2200", "-bands", "1", "-burn", "7",
                    "-a_srs", "EPSG:4326", "-a_ullr", "10", "50", "40", "28", "raster.tif"],
                   cwd=args.work_dir, check=True, stdout=subprocess.DEVNULL)
    target = args.work_dir / "tiles"
    target.mkdir()
    subprocess.run([args.gdal_retile, "-q", "-ps", "256", "256", "-levels", str(RETILE_LEVELS),
                    "-targetDir", str(target), "raster.tif"], cwd=args.work_dir, check=True)

    # folder/raster_ROW_COL.tif, both from 1, the row from the north edge.
    def tile_of(match):
        level = RETILE_LEVELS - int(match[1] or 0)
        return level, int(match[3]) - 1, (2 << level) - int(match[2])
    tiles = tiles_in(target, r"(?:(\d+)/)?raster_(\d+)_(\d+)\.tif", tile_of)
    full = {tile: path for tile, path in tiles.items() if tile[0] == RETILE_LEVELS}
    coarser = {tile: path for tile, path in tiles.items() if tile[0] < RETILE_LEVELS}

    def dataset(name, pattern, first_level, count, columns):
        return {"name": name, "rootPath": str(target), "fileFormat": "tif", "pattern": pattern,
                "coordSys": "EPSG:4326", "firstLevel": first_level,
                "levels": {"count": count, "columns": columns, "rows": columns},
                "coverage": RETILE_GRID, "dataExtent": RETILE_DATA}
    write_record(args.work_dir / "retile_levels.json",
                 dataset("levels", "$(LEVEL_R+1)/raster_$(ROW_R+1)_$(COL+1).tif", 0, RETILE_LEVELS, 2))
    write_record(args.work_dir / "retile_full.json",
                 dataset("full", "raster_%02d$(ROW_R+1)_%02d$(COL+1).tif", RETILE_LEVELS, 1, 2 << RETILE_LEVELS))
    return [("gdal_retile.py, folders 1-3", "raster",
             lambda: check_pyramid(args, args.work_dir / "retile_levels.json", coarser)),
            ("gdal_retile.py, full res.", "raster",
             lambda: check_pyramid(args, args.work_dir / "retile_full.json", full, delete=False))]


# --- gdal2tiles.py through import-tms

# The raster of the gdal2tiles cases: 45 x 35 degrees, 10 to 55 east, 20
# south to 15 north; levels 0 to GDAL2TILES_LAST_LEVEL.
GDAL2TILES_LAST_LEVEL = 5
GDAL2TILES_CASES = {
    "default geodetic": ["-p", "geodetic"],
    "mercator, 384 px": ["-p", "mercator", "--tilesize", "384"],
}


def gdal2tiles_case(args, name, options):
    tree = args.work_dir / name.replace(",", "").replace(" ", "_")
    subprocess.run([args.gdal2tiles, *options, "-z", f"0-{GDAL2TILES_LAST_LEVEL}", "-w", "none", "-q",
                    "raster.tif", str(tree)], cwd=args.work_dir, check=True)
    # Beside the tiles: the document, and the geodetic profile's KML files
    # (doc.kml, and one beside each tile), which import-tms leaves alone.
    tiles = tiles_in(tree, r"(\d+)/(\d+)/(\d+)\.png|tilemapresource\.xml|(?:\d+/\d+/)?\w+\.kml",
                     lambda m: (int(m[1]), int(m[2]), int(m[3])) if m[1] else None)
    tiles.pop(None, None)
    record = args.work_dir / f"{tree.name}.json"
    corrections, _ = import_tms(args, tree / "tilemapresource.xml", tree, record)
    # Its documents give the data's bounding box: no other reading to note.
    if "ambiguous" in corrections:
        raise Failure(f"import-tms noted other readings of gdal2tiles.py's {name} document: {corrections}")
    return check_pyramid(args, record, tiles) + (corrections,)


def gdal2tiles_cases(args):
    subprocess.run([args.gdal_create, "-of", "GTiff", "-outsize", "600", "400", "-bands", "3", "-burn", "120",
                    "-a_srs", "EPSG:4326", "-a_ullr", "10", "15", "55", "-20", "raster.tif"],
                   cwd=args.work_dir, check=True, stdout=subprocess.DEVNULL)
    return [("gdal2tiles.py, import-tms", name, lambda name=name, options=options:
             gdal2tiles_case(args, name, options)) for name, options in GDAL2TILES_CASES.items()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tiles", required=True, type=pathlib.Path)
    parser.add_argument("--work-dir", required=True, type=pathlib.Path)
    parser.add_argument("--emulator", action="append", default=[])
    tilers = parser.add_subparsers(dest="tiler", required=True)
    mapproxy = tilers.add_parser("mapproxy")
    mapproxy.add_argument("--config", required=True, type=pathlib.Path)
    mapproxy.add_argument("--import-only", choices=list(MAPPROXY_GRIDS))
    retile = tilers.add_parser("gdal_retile")
    retile.add_argument("--gdal-create", required=True)
    retile.add_argument("--gdal-retile", required=True)
    gdal2tiles = tilers.add_parser("gdal2tiles")
    gdal2tiles.add_argument("--gdal-create", required=True)
    gdal2tiles.add_argument("--gdal2tiles", required=True)
    args = parser.parse_args()
    args.emulator = [word for word in args.emulator if word]
    args.work_dir = args.work_dir.resolve()
    shutil.rmtree(args.work_dir, ignore_errors=True)
    args.work_dir.mkdir(parents=True)
    cases = {"mapproxy": mapproxy_cases, "gdal_retile": retile_cases, "gdal2tiles": gdal2tiles_cases}[args.tiler](args)

    # The pyramids are independent: a few at a time, the table in order.
    def outcome(case):
        try:
            result = case[2]()
            corrections = ", ".join(result[5]) if len(result) > 5 else ""
            return "{:5} {:5} {!s:>6} {!s:>5} {!s:>7}  {}".format(*result[:5], corrections or "-")
        except Failure as failure:
            return f"FAILED: {failure}"
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(outcome, cases))
    print(f"{'tiler, layout':28} {'grid':19} {'files':>5} {'found':>5} {'strays':>6} {'holes':>5} {'orphans':>7}"
          "  corrections by import-tms (holes and orphans after the deletions)")
    for (layout, grid, _), result in zip(cases, results):
        print(f"{layout:28} {grid:19} {result}")
    return 1 if any(result.startswith("FAILED") for result in results) else 0


if __name__ == "__main__":
    sys.exit(main())
