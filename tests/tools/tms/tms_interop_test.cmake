# One interop case of krdbm-tiles with a pyramid that gdal2tiles.py wrote:
#   cmake -DCASE=<geodetic|mercator|xyz> -DTILES=<program>
#         -DEMULATOR=<words joined by |> -DGDAL_CREATE=<gdal_create>
#         -DGDAL2TILES=<gdal2tiles.py> -DWORK_DIR=<scratch folder>
#         -P tms_interop_test.cmake
#
# A raster of 45 x 35 degrees (10 to 55 east, 20 south to 15 north) is
# tiled; krdbm-tiles must find exactly the tiles the tiler wrote. Then tiles
# are deleted, first three in the middle of the data at the last level, then
# one parent of present tiles at the level before, and the check must report
# exactly those as missing.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(TREE "${WORK_DIR}/tiles")
# Levels 0 to LAST_LEVEL: enough for tiles with neighbours all round at
# the last two levels, few enough for a run of a few seconds.
if(CASE STREQUAL "geodetic")
  set(LAST_LEVEL 5)
else()
  set(LAST_LEVEL 6)
endif()

# run(<name> <command>...): runs in WORK_DIR; leaves RUN_CODE, RUN_OUT, RUN_ERR.
macro(run name)
  set(RUN_COMMAND "${name} ${ARGN}")
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE RUN_CODE
    OUTPUT_VARIABLE RUN_OUT
    ERROR_VARIABLE RUN_ERR)
  string(REPLACE "\r" "" RUN_OUT "${RUN_OUT}")
endmacro()

function(fail message)
  message(FATAL_ERROR "${CASE}: ${RUN_COMMAND}: ${message}\n"
    "exit code: ${RUN_CODE}\n--- stdout:\n${RUN_OUT}\n--- stderr:\n${RUN_ERR}")
endfunction()

function(expect_code expected)
  if(NOT "${RUN_CODE}" STREQUAL "${expected}")
    fail("expected exit code ${expected}")
  endif()
endfunction()

# The tiles under TREE as "level:column:row", row counted from the south
# (the --xyz layout counts from the north, 2^level rows of Web Mercator).
function(tiles_on_disk var)
  file(GLOB_RECURSE files RELATIVE "${TREE}" "${TREE}/*.png")
  set(tiles)
  foreach(file IN LISTS files)
    if(NOT file MATCHES "^([0-9]+)/([0-9]+)/([0-9]+)\\.png$")
      message(FATAL_ERROR "${CASE}: unexpected file ${file}")
    endif()
    set(row ${CMAKE_MATCH_3})
    if(CASE STREQUAL "xyz")
      math(EXPR row "(1 << ${CMAKE_MATCH_1}) - 1 - ${row}")
    endif()
    list(APPEND tiles "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}:${row}")
  endforeach()
  list(SORT tiles COMPARE NATURAL)
  set(${var} "${tiles}" PARENT_SCOPE)
endfunction()

# The file of a tile "level:column:row" (row from the south).
function(tile_file var tile)
  string(REPLACE ":" ";" parts "${tile}")
  list(GET parts 0 level)
  list(GET parts 1 column)
  list(GET parts 2 row)
  if(CASE STREQUAL "xyz")
    math(EXPR row "(1 << ${level}) - 1 - ${row}")
  endif()
  set(${var} "${TREE}/${level}/${column}/${row}.png" PARENT_SCOPE)
endfunction()

# Deletes the files of the tiles "level:column:row".
function(delete_tiles)
  foreach(tile IN LISTS ARGN)
    tile_file(file ${tile})
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${CASE}: no file ${file} to delete")
    endif()
    file(REMOVE "${file}")
  endforeach()
endfunction()

# The four tiles of the next level in the tile "level:column:row".
function(children_of var tile)
  string(REPLACE ":" ";" parts "${tile}")
  list(GET parts 0 l)
  list(GET parts 1 c)
  list(GET parts 2 r)
  math(EXPR l "${l} + 1")
  math(EXPR c0 "${c} * 2")
  math(EXPR c1 "${c} * 2 + 1")
  math(EXPR r0 "${r} * 2")
  math(EXPR r1 "${r} * 2 + 1")
  set(${var} "${l}:${c0}:${r0};${l}:${c1}:${r0};${l}:${c0}:${r1};${l}:${c1}:${r1}" PARENT_SCOPE)
endfunction()

# The tiles of `tiles` at `level` whose four neighbours are in `tiles` too.
function(inner_tiles var tiles level)
  set(inner)
  foreach(tile IN LISTS tiles)
    string(REPLACE ":" ";" parts "${tile}")
    list(GET parts 0 l)
    if(NOT l EQUAL level)
      continue()
    endif()
    list(GET parts 1 c)
    list(GET parts 2 r)
    math(EXPR west "${c} - 1")
    math(EXPR east "${c} + 1")
    math(EXPR south "${r} - 1")
    math(EXPR north "${r} + 1")
    set(all TRUE)
    foreach(neighbour "${l}:${west}:${r}" "${l}:${east}:${r}" "${l}:${c}:${south}" "${l}:${c}:${north}")
      if(NOT neighbour IN_LIST tiles)
        set(all FALSE)
      endif()
    endforeach()
    if(all)
      list(APPEND inner "${tile}")
    endif()
  endforeach()
  set(${var} "${inner}" PARENT_SCOPE)
endfunction()

# The tiles "level:column:row" of one kind ("missing", "hole", "orphan")
# that the JSON report lists for each level, into <var>: as runs of a row
# (<kind>Runs, {"row", "column", "count"}) or tile by tile (<kind>Tiles,
# {"column", "row"}). Each level's found count goes into
# <var>_found_<level>. The lists are read with patterns: one JSON query per
# tile would read the whole report again.
function(report_tiles var report kind)
  set(tiles)
  string(JSON num_levels LENGTH "${report}" datasets 0 levels)
  math(EXPR last "${num_levels} - 1")
  foreach(l RANGE ${last})
    string(JSON level GET "${report}" datasets 0 levels ${l} level)
    string(JSON found GET "${report}" datasets 0 levels ${l} found)
    set(${var}_found_${level} ${found} PARENT_SCOPE)
    string(JSON listed ERROR_VARIABLE no_runs GET "${report}" datasets 0 levels ${l} ${kind}Runs)
    if(no_runs)
      string(JSON listed GET "${report}" datasets 0 levels ${l} ${kind}Tiles)
    endif()
    string(REGEX MATCHALL "{[^}]*}" objects "${listed}")
    foreach(object IN LISTS objects)
      set(count 1)
      foreach(key column row count)
        if(object MATCHES "\"${key}\"[ \t\r\n]*:[ \t\r\n]*([0-9]+)")
          set(${key} ${CMAKE_MATCH_1})
        endif()
      endforeach()
      math(EXPR last_column "${column} + ${count} - 1")
      foreach(c RANGE ${column} ${last_column})
        list(APPEND tiles "${level}:${c}:${row}")
      endforeach()
    endforeach()
  endforeach()
  list(SORT tiles COMPARE NATURAL)
  set(${var} "${tiles}" PARENT_SCOPE)
endfunction()

function(expect_tiles what actual expected)
  list(SORT expected COMPARE NATURAL)
  if(NOT "${actual}" STREQUAL "${expected}")
    fail("${what}: ${actual}, expected ${expected}")
  endif()
endfunction()

# check_tiles(<exit code> <present> <missing> <holes> <orphans>): `check
# --json` on the record (with CHECK_OPTIONS) finds every present tile and no
# other, and reports exactly the missing tiles, holes and orphans given;
# every other tile is outside the data extent, not checked.
function(check_tiles code present missing holes orphans)
  run(krdbm-tiles ${EMULATOR} "${TILES}" check "${WORK_DIR}/record.json" --json ${CHECK_OPTIONS})
  expect_code(${code})
  report_tiles(reported "${RUN_OUT}" missing)
  expect_tiles("missing tiles" "${reported}" "${missing}")
  report_tiles(reported "${RUN_OUT}" hole)
  expect_tiles("holes" "${reported}" "${holes}")
  report_tiles(reported "${RUN_OUT}" orphan)
  expect_tiles("orphans" "${reported}" "${orphans}")
  foreach(level RANGE ${LAST_LEVEL})
    set(present_here ${present})
    list(FILTER present_here INCLUDE REGEX "^${level}:")
    list(LENGTH present_here expected_found)
    if(NOT reported_found_${level} EQUAL expected_found)
      fail("level ${level}: found ${reported_found_${level}} tiles, ${expected_found} are on disk: ${present_here}")
    endif()
  endforeach()
  string(JSON tiles GET "${RUN_OUT}" tiles)
  string(JSON found GET "${RUN_OUT}" found)
  string(JSON num_missing GET "${RUN_OUT}" missing)
  string(JSON outside GET "${RUN_OUT}" outside)
  math(EXPR sum "${found} + ${num_missing} + ${outside}")
  if(NOT sum EQUAL tiles OR outside EQUAL 0)
    fail("${found} found, ${num_missing} missing and ${outside} outside the data of ${tiles} tiles")
  endif()
endfunction()

# --- the pyramid
run(gdal_create "${GDAL_CREATE}" -of GTiff -outsize 600 400 -bands 3 -burn 120
    -a_srs EPSG:4326 -a_ullr 10 15 55 -20 raster.tif)
expect_code(0)
if(CASE STREQUAL "geodetic")
  set(profile -p geodetic --tmscompatible)
elseif(CASE STREQUAL "mercator")
  set(profile -p mercator)
elseif(CASE STREQUAL "xyz")
  set(profile -p mercator --xyz)
else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
run(gdal2tiles.py "${GDAL2TILES}" ${profile} -z 0-${LAST_LEVEL} -w none -q raster.tif "${TREE}")
expect_code(0)
tiles_on_disk(written)
list(LENGTH written num_written)
if(num_written LESS 20)
  fail("the tiler wrote only ${num_written} tiles")
endif()

# --- the record
# write_record(<pattern> <coordSys> <origin> <extent> <columns> <rows>):
# a record of the tree, levels 0 to LAST_LEVEL of <columns> by <rows> tiles
# at level 0, doubling per level, and a coverage of <origin> and <extent>
# ("x, y").
function(write_record pattern coord_sys origin extent columns rows)
  set(levels)
  foreach(level RANGE ${LAST_LEVEL})
    math(EXPR level_columns "${columns} << ${level}")
    math(EXPR level_rows "${rows} << ${level}")
    list(APPEND levels "{\"name\": \"${level}\", \"columns\": ${level_columns}, \"rows\": ${level_rows}}")
  endforeach()
  list(JOIN levels ", " levels)
  file(WRITE "${WORK_DIR}/record.json" "{
  \"database\": \"${CASE}\",
  \"datasets\": [{
    \"name\": \"${CASE}\",
    \"rootPath\": \"tiles\",
    \"fileFormat\": \"png\",
    \"pattern\": \"${pattern}\",
    \"coordSys\": \"${coord_sys}\",
    \"levels\": [${levels}],
    \"coverage\": {\"origin\": [${origin}], \"extent\": [${extent}], \"coordSys\": \"${coord_sys}\"}
  }]
}
")
endfunction()

set(CHECK_OPTIONS)
if(CASE STREQUAL "xyz")
  # No document: rows counted from the north with $(ROW_R), and the data
  # area given with --within, in metres: the raster's corners projected (10
  # to 55 east, 20 south to 15 north).
  write_record("$(LEVEL)/$(COL)/$(ROW_R).$(FILEFORMAT)" EPSG:3857
    "-20037508.342789244, -20037508.342789244" "40075016.68557849, 40075016.68557849" 1 1)
  set(CHECK_OPTIONS "--within=1113194.91,-2273030.93,6122571.99,1689200.14")
else()
  run(krdbm-tiles ${EMULATOR} "${TILES}" import-tms "${TREE}/tilemapresource.xml")
  expect_code(0)
  file(WRITE "${WORK_DIR}/record.json" "${RUN_OUT}")
  # The document's bounding box is the record's data extent.
  run(krdbm-tiles ${EMULATOR} "${TILES}" info "${WORK_DIR}/record.json" --json)
  expect_code(0)
  string(JSON west GET "${RUN_OUT}" datasets 0 dataExtent origin 0)
  if(NOT west MATCHES "^10(\\.0*)?$" AND NOT west MATCHES "^1113194\\.9")
    fail("the data extent begins at x = ${west}, not at the raster's west edge")
  endif()
endif()

# --- every tile the tiler wrote, and no other: complete
check_tiles(0 "${written}" "" "" "")

# --- holes: three tiles deleted in the middle of the data at the last level
inner_tiles(inner "${written}" ${LAST_LEVEL})
list(LENGTH inner num_inner)
if(num_inner LESS 3)
  fail("only ${num_inner} inner tiles at level ${LAST_LEVEL}")
endif()
math(EXPR middle "${num_inner} / 2")
list(GET inner 0 ${middle} -1 holes)
delete_tiles(${holes})
set(present ${written})
list(REMOVE_ITEM present ${holes})
check_tiles(1 "${present}" "${holes}" "${holes}" "")

# --- orphans: one parent deleted at the level before, all of whose children
# are on disk, makes them orphans; it is a hole itself
math(EXPR parent_level "${LAST_LEVEL} - 1")
inner_tiles(inner_parents "${written}" ${parent_level})
set(parent "")
foreach(candidate IN LISTS inner_parents)
  children_of(children ${candidate})
  set(usable TRUE)
  foreach(child IN LISTS children)
    if(NOT child IN_LIST present)
      set(usable FALSE)
    endif()
  endforeach()
  if(usable)
    set(parent ${candidate})
    break()
  endif()
endforeach()
if(NOT parent)
  fail("no tile at level ${parent_level} has all its children on disk")
endif()
delete_tiles(${parent})
list(REMOVE_ITEM present ${parent})
check_tiles(1 "${present}" "${holes};${parent}" "${holes};${parent}" "${children}")
