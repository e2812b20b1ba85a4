#!/usr/bin/env bash
# Renders the pictures of docs/images from the built program: the bundled
# example, a synthetic level of 4096 x 4096 tiles and a sparse pyramid (a
# small raster in a world grid, its deepest level half built), each with
# rsvg-convert, the sparse one also in grey as luminance alone shows it.
# Run after `cmake --build --preset default`; writes docs/images/*.png and
# keeps its scratch tree in build/pictures.
set -euo pipefail

cd "$(dirname "$0")/.."
bin=build/default/bin
work=build/pictures
images=docs/images
rm -rf "$work"
mkdir -p "$work"

# The colour PNG `$2` of the SVG `$1`.
render() {
    rsvg-convert --background-color=white "$1" -o "$2"
}

# The grey of each pixel of the PNG `$1` (in $work, where librsvg reads an
# image from) its relative luminance (WCAG 2: 0.2126 R + 0.7152 G + 0.0722 B
# of the linear values), written to `$2`.
greyscale() {
    local width height
    read -r width height < <(python3 -c '
import struct, sys
with open(sys.argv[1], "rb") as f:
    f.read(16)
    print(*struct.unpack(">II", f.read(8)))' "$1")
    cat >"$work/grey.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="$width" height="$height">
  <filter id="grey" color-interpolation-filters="linearRGB">
    <feColorMatrix type="matrix" values="0.2126 0.7152 0.0722 0 0 0.2126 0.7152 0.0722 0 0 0.2126 0.7152 0.0722 0 0 0 0 0 1 0"/>
  </filter>
  <image width="$width" height="$height" xlink:href="$(basename "$1")" filter="url(#grey)"/>
</svg>
SVG
    rsvg-convert "$work/grey.svg" -o "$2"
}

# The example, tile by tile.
"$bin/krdbm-tiles" check examples/terrain/terrain.json --svg "$work/example.svg" >/dev/null || [ $? -eq 1 ]
render "$work/example.svg" "$images/krdbm-tiles-example.png"

# One synthetic level of 4096 x 4096 tiles, in blocks.
"$bin/krdbm_tiles_svg_sample" level 4096 "$work/blocks.svg"
render "$work/blocks.svg" "$images/krdbm-tiles-blocks.png"

# Writes a geodetic pyramid of empty tile files: $1 the folder, then a JSON
# object of its database name, its dataset's name and title, the last
# level, the data extent, the tiles deleted by level (column, row from the
# data's south-west tile) and, for the last level, how far east it is
# built (a fraction of the data's width at its south, and more per row).
pyramid() {
    python3 - "$@" <<'PY'
import json, os, sys
root, pyramid = sys.argv[1], json.loads(sys.argv[2])
os.makedirs(root)
origin, extent = pyramid["origin"], pyramid["extent"]
levels = range(pyramid["lastLevel"] + 1)
deleted = {int(level): {tuple(tile) for tile in tiles} for level, tiles in pyramid.get("deleted", {}).items()}
record = {
    "database": pyramid["database"],
    "datasets": [{
        "name": pyramid["name"], "title": pyramid["title"],
        "rootPath": "tiles", "fileFormat": "png", "pattern": "$(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT)",
        "coordSys": "EPSG:4326", "firstLevel": 0,
        "levels": [{"name": str(l), "columns": 2 << l, "rows": 1 << l} for l in levels],
        "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"},
        "dataExtent": {"origin": origin, "extent": extent},
    }],
}
with open(os.path.join(root, "record.json"), "w") as f:
    json.dump(record, f, indent=2)

def first_tiles(level):
    size = 180.0 / (1 << level)
    return int((origin[0] + 180) // size), int((origin[1] + 90) // size)

for level in levels:
    size = 180.0 / (1 << level)
    first_col, first_row = first_tiles(level)
    last_col = int(-(-(origin[0] + extent[0] + 180) // size)) - 1
    last_row = int(-(-(origin[1] + extent[1] + 90) // size)) - 1
    for col in range(first_col, last_col + 1):
        for row in range(first_row, last_row + 1):
            if (col - first_col, row - first_row) in deleted.get(level, ()):
                continue
            if level == pyramid["lastLevel"] and "built" in pyramid:
                # Built from the west, the front leaning north-east.
                x = (col - first_col) / (last_col - first_col)
                y = (row - first_row) / (last_row - first_row)
                west, lean = pyramid["built"]
                if x > west + lean * y + 0.03 * ((col * 7 + row * 13) % 5):
                    continue
                # Under a tile deleted on the level before: not built either.
                parent_col, parent_row = first_tiles(level - 1)
                if (col // 2 - parent_col, row // 2 - parent_row) in deleted.get(level - 1, ()):
                    continue
            folder = os.path.join(root, "tiles", str(level), str(col))
            os.makedirs(folder, exist_ok=True)
            open(os.path.join(folder, f"{row}.png"), "w").close()
PY
}

# The pyramid of Pyramids: "Holes and orphans" (the one gdal2tiles.py wrote
# of a raster of 45 x 30 degrees), with level 4's (18, 7), level 5's
# (38, 13) and (37, 14) deleted.
pyramid "$work/holes" '{"database": "tiles", "name": "tiles", "title": "raster.tif", "lastLevel": 5,
    "origin": [10, -15], "extent": [45, 30], "deleted": {"4": [[2, 1]], "5": [[5, 0], [4, 1]]}}'
"$bin/krdbm-tiles" check "$work/holes/record.json" --svg "$work/holes.svg" >"$work/holes.txt" || [ $? -eq 1 ]
render "$work/holes.svg" "$images/pyramid-holes.png"

# A sparse pyramid: levels 0 to 10 of a world grid, data in 40 x 30 degrees
# only, levels 7 to 10 drawn. Level 8 lacks two tiles: holes, their
# children orphans. Level 9 lacks a patch of 3 x 3 tiles: holes, their
# children missing but no holes. Level 10 is being built from the west: the
# tiles not built yet are holes.
pyramid "$work/sparse" '{"database": "sparse", "name": "raster", "title": "a raster of 40 x 30 degrees",
    "lastLevel": 10, "origin": [12.5, -21.0], "extent": [40.0, 30.0], "built": [0.75, 0.2],
    "deleted": {"8": [[12, 5], [40, 30]], "9": [[60, 30], [61, 30], [62, 30], [60, 31], [61, 31], [62, 31],
                                                [60, 32], [61, 32], [62, 32]]}}'
for extent in data grid; do
    "$bin/krdbm-tiles" check "$work/sparse/record.json" --levels 7-10 --svg-extent $extent \
        --svg "$work/sparse-$extent.svg" \
        >"$work/sparse-$extent.txt" || [ $? -eq 1 ]
done
render "$work/sparse-data.svg" "$work/sparse-data.png"
cp "$work/sparse-data.png" "$images/krdbm-tiles-sparse.png"
greyscale "$work/sparse-data.png" "$images/krdbm-tiles-sparse-grey.png"
render "$work/sparse-grid.svg" "$work/sparse-grid.png"
echo "pictures written to $images; the sparse pyramid's reports in $work"
