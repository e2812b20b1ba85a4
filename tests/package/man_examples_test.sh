#!/usr/bin/env bash
# man_examples_test.sh ROOT WORK_DIR GDAL_CREATE GDAL2TILES
# Every command of the EXAMPLES section of krdbm-tiles(1), as the Debian
# package unpacked under ROOT ("dpkg -x") shows it, runs as written from the
# package with the exit status it says ("# exits N" at the end of its line;
# 0 otherwise). The page is read as man renders it. One rule maps the
# installed system into ROOT: a path beginning with /usr/ gets ROOT in
# front; krdbm-tiles is the package's own (ROOT/usr/bin first in PATH), which
# finds its module and libraries through its run paths. The commands run in
# order, each block of the page in one shell, in WORK_DIR, which holds what
# the page says the reader has: tiles/, a pyramid gdal2tiles.py wrote.
set -euo pipefail
root=$(cd "$1" && pwd) work=$2 gdal_create=$3 gdal2tiles=$4
page=$root/usr/share/man/man1/krdbm-tiles.1.gz
[ -f "$page" ] || { echo "the package has no $page" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$gdal_create" -of GTiff -outsize 200 160 -bands 3 -burn 120 -a_srs EPSG:4326 \
    -a_ullr 10 15 55 -20 raster.tif >/dev/null
"$gdal2tiles" -z 0-2 -w none -q raster.tif tiles

export PATH="$root/usr/bin:$PATH"
unset LD_LIBRARY_PATH
found=$(command -v krdbm-tiles)
[ "$found" = "$root/usr/bin/krdbm-tiles" ] || { echo "krdbm-tiles is $found, not the package's" >&2; exit 1; }

# The blocks of the section: lines indented deeper than its text (seven
# columns), a blank line between blocks, a line ending in "\" joined with the
# next. Printed one command a line, a blank line after each block.
text=$(LC_ALL=C MANWIDTH=200 man -l "$page")
examples=$(awk '
    /^EXAMPLES$/ { on = 1; next }
    !on { next }
    /^[^ ]/ { exit }
    /^           / {
        sub(/^ +/, "")
        if (joining) current = current " " $0; else current = $0
        joining = sub(/[ ]*\\$/, "", current)
        if (!joining) { print current; block = 1 }
        next
    }
    block { print ""; block = 0 }
' <<<"$text")
[ -n "$examples" ] || { echo "krdbm-tiles(1) shows no command under EXAMPLES" >&2; exit 1; }

# Each block as a script that checks every command's exit status, run in
# one shell.
blocks=0 commands=0
run_block() {
    blocks=$((blocks + 1))
    if ! bash "$script" >"$script.out" 2>&1; then
        echo "an example of krdbm-tiles(1) fails:" >&2
        cat "$script.out" >&2
        exit 1
    fi
}
script=""
while IFS= read -r command; do
    if [ -z "$command" ]; then
        run_block
        script=""
        continue
    fi
    if [ -z "$script" ]; then
        script=$work/block$((blocks + 1)).sh
        : >"$script"
    fi
    commands=$((commands + 1))
    expected=0
    if [[ $command =~ \#[[:space:]]*exits[[:space:]]+([0-9]+)[[:space:]]*$ ]]; then
        expected=${BASH_REMATCH[1]}
    fi
    mapped=$(sed -E "s#(^|[[:space:]=\"'])/usr/#\\1$root/usr/#g" <<<"$command")
    printf '%s\nstatus=$?\n[ $status -eq %d ] || { echo %q" exits $status, not %d" >&2; exit 1; }\n' \
        "$mapped" "$expected" "$command:" "$expected" >>"$script"
done <<<"$examples"
[ -z "$script" ] || run_block
echo "the $blocks examples of krdbm-tiles(1), $commands commands, run from the package as written"
