# One end-to-end case of krdbm-tiles, run as a script:
#   cmake -DCASE=<case> -DTILES=<program> -DEMULATOR=<words joined by |>
#         -DEXAMPLE=<example record file> -DWORK_DIR=<scratch folder>
#         -DVERSION=<project version> -DSVG_SAMPLE=<program>
#         -P krdbm_tiles_test.cmake
#
# The example was built with five tiles missing: level 2 (5, 1) and (6, 1),
# level 3 (3, 2), (4, 2) and (11, 6); level 3 (7, 7) and (8, 7) exist only in
# the search directory.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/krdbm_tiles_run.cmake)

set(EXPECTED_MISSING "2:5:1;2:6:1;3:3:2;3:4:2;3:11:6")

function(fail message)
  message(FATAL_ERROR "${RUN_COMMAND}: ${message}\n"
    "exit code: ${RUN_CODE}\n--- stdout:\n${RUN_OUT}\n--- stderr:\n${RUN_ERR}")
endfunction()

function(expect_code expected)
  if(NOT "${RUN_CODE}" STREQUAL "${expected}")
    fail("expected exit code ${expected}")
  endif()
endfunction()

# expect_text(<OUT|ERR> <text>...): each text occurs in the output.
function(expect_text stream)
  foreach(text IN LISTS ARGN)
    string(FIND "${RUN_${stream}}" "${text}" at)
    if(at EQUAL -1)
      fail("expected in std${stream}: '${text}'")
    endif()
  endforeach()
endfunction()

function(expect_no_text stream text)
  string(FIND "${RUN_${stream}}" "${text}" at)
  if(NOT at EQUAL -1)
    fail("unexpected in std${stream}: '${text}'")
  endif()
endfunction()

function(expect_regex stream regex)
  if(NOT "${RUN_${stream}}" MATCHES "${regex}")
    fail("expected std${stream} to match: ${regex}")
  endif()
endfunction()

# Checks that an SVG file is under 5 MB and well-formed XML, and renders it
# with librsvg to a PNG of the picture's size beside it.
function(render_svg svg)
  file(SIZE "${svg}" size)
  if(size GREATER_EQUAL 5000000)
    fail("${svg} has ${size} bytes, 5 MB or more")
  endif()
  execute_process(COMMAND python3 -c "import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])" "${svg}"
    RESULT_VARIABLE code ERROR_VARIABLE error)
  if(NOT code EQUAL 0)
    fail("${svg} is not well-formed XML: ${error}")
  endif()
  string(REGEX REPLACE "\\.svg$" ".png" png "${svg}")
  execute_process(COMMAND rsvg-convert "${svg}" -o "${png}" RESULT_VARIABLE code ERROR_VARIABLE error)
  if(NOT code EQUAL 0)
    fail("rsvg-convert cannot render ${svg}: ${error}")
  endif()
  file(READ "${svg}" head LIMIT 300)
  string(REGEX MATCH "<svg [^>]*width=\"([0-9]+)\" height=\"([0-9]+)\"" _ "${head}")
  set(size "${CMAKE_MATCH_1} x ${CMAKE_MATCH_2}")
  # The PNG's header chunk holds its width and height, 8 hex digits each.
  set(expected "")
  foreach(pixels ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    math(EXPR hex "${pixels}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "00000000" hex "${hex}")
    string(REGEX MATCH "........$" hex "${hex}")
    string(APPEND expected "${hex}")
  endforeach()
  string(TOLOWER "${expected}" expected)
  file(READ "${png}" header LIMIT 24 HEX)
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${expected}")
    fail("${png} is not a PNG of ${size} pixels: ${header}")
  endif()
endfunction()

# A copy of the example, changed by pairs of <from> <to>, written to
# WORK_DIR/<name>; its path in <var>.
function(write_variant var name)
  set(text "${EXAMPLE_TEXT}")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs from to)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the example has no '${from}'")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  file(WRITE "${WORK_DIR}/${name}" "${text}")
  set(${var} "${WORK_DIR}/${name}" PARENT_SCOPE)
endfunction()

# The example's root path, absolute, so a copy elsewhere finds the tiles.
set(ROOT_FROM "\"rootPath\": \"data/terrain\"")
set(ROOT_TO "\"rootPath\": \"${EXAMPLE_DIR}/data/terrain\"")

if(CASE STREQUAL "version")
  run_tiles(--version)
  expect_code(0)
  expect_text(OUT "krdbm-tiles ${VERSION}")

elseif(CASE STREQUAL "info")
  run_tiles(info "${EXAMPLE}")
  expect_code(0)
  expect_text(OUT
    "database        example (1 dataset)"
    "dataset terrain: Terrain elevation"
    "  configured      yes\n"
    "  volume          (none)\n"
    "  file format     dds\n"
    "  pattern         terrain/$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)\n"
    "  data coord sys  EPSG:4326, geographic\n"
    "  grid coord sys  EPSG:4326, geographic\n"
    "  coverage        origin (-180, -90), extent (360, 180)\n"
    "  levels          0 to 3 (4)\n"
    "    level  name  columns  rows  tiles  shared  tile (0, 0)\n")
  expect_regex(OUT "\n        0  L00         2     1      2       0  found        [^\n]*/examples/terrain/data/terrain/L00/R00_C00\\.dds\n")
  expect_regex(OUT "\n        3  L03        16     8    128       0  found        [^\n]*/examples/terrain/data/terrain/L03/R00_C00\\.dds\n")
  # The directories as searched, volume and root path joined.
  expect_regex(OUT "\n  searches        1\\. [^\n]*/examples/terrain/patches/\n                  2\\. [^\n]*/examples/terrain/data/\n")
  # The overlap correction cut the repeated "terrain" off the root path.
  expect_regex(OUT "\n  root path       [^\n]*/examples/terrain/data\n")
  expect_regex(OUT "\n    as given      [^\n]*/examples/terrain/data/terrain\n")
  expect_regex(OUT "\n  search dir 1    [^\n]*/examples/terrain/patches\n")

elseif(CASE STREQUAL "info_unconfigured")
  # A copy next to no tile tree: the relative root path leads nowhere.
  write_variant(file unconfigured.json)
  run_tiles(info "${file}")
  expect_code(2)
  expect_text(OUT "  configured      no (see the notices above)\n")
  expect_text(ERR "krdbm-tiles: error: Path to Lattix dataset terrain (" "does not exist on this machine -- files will not be found!")
  # No tile of a dataset that is not configured is looked for, in the text
  # as in the JSON.
  expect_text(OUT "        0  L00         2     1      2       0  -\n")
  run_tiles(info --json "${file}")
  expect_code(2)
  string(JSON first_tile TYPE "${RUN_OUT}" datasets 0 levels 0 firstTile)
  if(NOT first_tile STREQUAL "NULL")
    fail("the first tile of a dataset that is not configured is of type ${first_tile}, not null")
  endif()
  run_tiles(check "${file}")
  expect_code(2)
  expect_text(ERR "krdbm-tiles: dataset terrain is not configured (see the notices above)")
  run_tiles(resolve "${file}" 0 0 0)
  expect_code(2)
  expect_text(ERR "krdbm-tiles: dataset terrain is not configured")
  # Without any directory the module configures nothing and says nothing.
  write_variant(file no_directory.json "${ROOT_FROM}" "\"rootPath\": \"\"")
  run_tiles(info "${file}")
  expect_code(2)
  expect_text(OUT "  configured      no (it has neither a volume nor a root path)\n")
  expect_text(ERR "krdbm-tiles: dataset terrain is not configured (it has neither a volume nor a root path)\n")

elseif(CASE STREQUAL "resolve_found")
  run_tiles(resolve "${EXAMPLE}" 2 3 1)
  expect_code(0)
  expect_regex(OUT "^[^\n]*/examples/terrain/data/terrain/L02/R01_C03\\.dds\n$")
  run_tiles(resolve "${EXAMPLE}" --dataset terrain 0 1 0)
  expect_code(0)
  expect_regex(OUT "/examples/terrain/data/terrain/L00/R00_C01\\.dds\n$")

elseif(CASE STREQUAL "resolve_search_directory")
  run_tiles(resolve "${EXAMPLE}" 3 7 7)
  expect_code(0)
  expect_regex(OUT "^[^\n]*/examples/terrain/patches/terrain/L03/R07_C07\\.dds\n$")

elseif(CASE STREQUAL "resolve_missing")
  run_tiles(resolve "${EXAMPLE}" 2 5 1)
  expect_code(1)
  if(NOT RUN_OUT STREQUAL "")
    fail("a tile not found printed on stdout")
  endif()
  expect_regex(ERR
    "^krdbm-tiles: tile \\(2, 5, 1\\) of dataset terrain not found\n"
    "krdbm-tiles: tried [^\n]*/examples/terrain/patches/terrain/L02/R01_C05\\.dds\n"
    "krdbm-tiles: tried [^\n]*/examples/terrain/data/terrain/L02/R01_C05\\.dds\n$")
  # The paths listed are those the module reported trying.
  string(REGEX MATCHALL "tried [^\n]+" listed "${RUN_ERR}")
  run_tiles(-v resolve "${EXAMPLE}" 2 5 1)
  string(REGEX MATCHALL "krdbm-tiles: note: File [^\n]*R01_C05\\.dds not found" notices "${RUN_ERR}")
  string(REGEX REPLACE "tried ([^;]+)" "krdbm-tiles: note: File \\1 not found" expected "${listed}")
  if(NOT notices STREQUAL expected)
    fail("the module tried ${notices}, the program listed ${listed}")
  endif()

elseif(CASE STREQUAL "resolve_requests")
  # Tile paths that cannot overlap the root path: configuring the dataset
  # then looks for no tile, and resolve makes only the module's own tries,
  # each missed one a "not found" note (with -v). Tile (0, 0, 0) of the
  # root is not looked for through every directory first.
  write_variant(file lean.json
    "${ROOT_FROM}" "${ROOT_TO}"
    "\"searchDirectories\": [\"patches\"]" "\"searchDirectories\": [\"${EXAMPLE_DIR}/patches/terrain\"]"
    "\"pattern\": \"terrain/" "\"pattern\": \"")
  run_tiles(-v resolve "${file}" 3 7 7)
  expect_code(0)
  expect_regex(OUT "/examples/terrain/patches/terrain/L03/R07_C07\\.dds\n$")
  expect_no_text(ERR "not found")
  run_tiles(-v resolve "${file}" 0 0 0)
  expect_code(0)
  string(REGEX MATCHALL "File [^\n]* not found" notes "${RUN_ERR}")
  if(NOT notes MATCHES "^File [^;]*/patches/terrain/L00/R00_C00\\.dds not found$")
    fail("expected the one try of the search directory, got: ${notes}")
  endif()

elseif(CASE STREQUAL "resolve_outside_grid")
  run_tiles(resolve "${EXAMPLE}" 3 16 0)
  expect_code(2)
  expect_text(ERR "krdbm-tiles: tile (3, 16, 0) is not in dataset terrain: level 3 has columns 0 to 15 and rows 0 to 7")
  run_tiles(resolve "${EXAMPLE}" 4 0 0)
  expect_code(2)
  expect_text(ERR "krdbm-tiles: tile (4, 0, 0) is not in dataset terrain: its levels are 0 to 3")

elseif(CASE STREQUAL "resolve_needs_dataset")
  # Two datasets over the same tiles; the second starts at level 5.
  string(REGEX MATCH "    {\n      \"name\": \"terrain\".*\n    }\n" dataset "${EXAMPLE_TEXT}")
  string(REPLACE "\"name\": \"terrain\"" "\"name\": \"copy\"" copy "${dataset}")
  string(REPLACE "\"firstLevel\": 0" "\"firstLevel\": 5" copy "${copy}")
  string(REPLACE "    }\n  ]" "    },\n${copy}  ]" text "${EXAMPLE_TEXT}")
  string(REPLACE "${ROOT_FROM}" "${ROOT_TO}" text "${text}")
  file(WRITE "${WORK_DIR}/two.json" "${text}")
  run_tiles(resolve "${WORK_DIR}/two.json" 0 0 0)
  expect_code(2)
  expect_text(ERR "two.json has several datasets (terrain, copy); choose one with --dataset")
  run_tiles(resolve "${WORK_DIR}/two.json" --dataset copy 7 3 1)
  expect_code(0)
  expect_regex(OUT "/examples/terrain/data/terrain/L02/R01_C03\\.dds\n$")
  run_tiles(resolve "${WORK_DIR}/two.json" --dataset nope 0 0 0)
  expect_code(2)
  expect_text(ERR "has no dataset named \"nope\" (it has terrain, copy)")

elseif(CASE STREQUAL "check_table")
  run_tiles(check "${EXAMPLE}")
  expect_code(1)
  expect_text(OUT
    "database     example\n"
    "  level  name  columns  rows  tiles  found  missing  holes  orphans  shared\n"
    "      0  L00         2     1      2      2        0      0        0       0\n"
    "      2  L02         8     4     32     30        2      2        0       0\n"
    "      3  L03        16     8    128    125        3      3        8       0\n"
    "  total                         170    165        5      5        8\n"
    "  missing tiles (column, row):\n"
    "    level 2: (5, 1) (6, 1)\n"
    "    level 3: (3, 2) (4, 2) (11, 6)\n"
    "  holes (column, row):\n"
    "    level 2: (5, 1) (6, 1)\n"
    "    level 3: (3, 2) (4, 2) (11, 6)\n"
    "  orphans (column, row):\n"
    "    level 3: (10, 2) (11, 2) (12, 2) (13, 2) (10, 3) (11, 3) (12, 3) (13, 3)\n"
    "\n165 of 170 tiles found, 5 missing\n")
  expect_no_text(OUT "    level 0:")

elseif(CASE STREQUAL "check_levels")
  run_tiles(check "${EXAMPLE}" --levels 0-1)
  expect_code(0)
  expect_text(OUT "10 of 10 tiles found, 0 missing")
  expect_no_text(OUT "L02")
  run_tiles(check "${EXAMPLE}" --levels 3)
  expect_code(1)
  expect_text(OUT "125 of 128 tiles found, 3 missing")
  run_tiles(check "${EXAMPLE}" --levels 5-9)
  expect_code(2)
  expect_text(ERR "krdbm-tiles: --levels 5-9: no such level (terrain has levels 0 to 3)")
  foreach(bad 2-1 x 1- 1-2-3)
    run_tiles(check "${EXAMPLE}" --levels ${bad})
    expect_code(2)
    expect_text(ERR "is not a level range")
  endforeach()

elseif(CASE STREQUAL "check_json")
  run_tiles(check "${EXAMPLE}" --json)
  expect_code(1)
  set(json "${RUN_OUT}")
  foreach(field_value "tiles=170" "found=165" "missing=5" "complete=OFF" "database=example")
    string(REPLACE "=" ";" pair "${field_value}")
    list(GET pair 0 field)
    list(GET pair 1 expected)
    string(JSON value GET "${json}" ${field})
    if(NOT value STREQUAL expected)
      fail("JSON ${field} is ${value}, expected ${expected}")
    endif()
  endforeach()
  string(JSON numLevels LENGTH "${json}" datasets 0 levels)
  if(NOT numLevels EQUAL 4)
    fail("JSON has ${numLevels} levels")
  endif()
  set(missing "")
  foreach(l RANGE 3)
    string(JSON level GET "${json}" datasets 0 levels ${l} level)
    string(JSON tiles GET "${json}" datasets 0 levels ${l} tiles)
    string(JSON found GET "${json}" datasets 0 levels ${l} found)
    string(JSON count GET "${json}" datasets 0 levels ${l} missing)
    string(JSON numRuns LENGTH "${json}" datasets 0 levels ${l} missingRuns)
    set(listed 0)
    if(numRuns GREATER 0)
      math(EXPR last "${numRuns} - 1")
      foreach(r RANGE ${last})
        string(JSON row GET "${json}" datasets 0 levels ${l} missingRuns ${r} row)
        string(JSON first GET "${json}" datasets 0 levels ${l} missingRuns ${r} column)
        string(JSON runLength GET "${json}" datasets 0 levels ${l} missingRuns ${r} count)
        math(EXPR end "${first} + ${runLength} - 1")
        foreach(column RANGE ${first} ${end})
          list(APPEND missing "${level}:${column}:${row}")
        endforeach()
        math(EXPR listed "${listed} + ${runLength}")
      endforeach()
    endif()
    math(EXPR sum "${found} + ${count}")
    if(NOT sum EQUAL tiles OR NOT listed EQUAL count)
      fail("JSON level ${level}: ${found} found + ${count} missing != ${tiles} tiles, ${listed} listed")
    endif()
  endforeach()
  if(NOT missing STREQUAL EXPECTED_MISSING)
    fail("JSON missing tiles ${missing}, expected ${EXPECTED_MISSING}")
  endif()

elseif(CASE STREQUAL "check_jobs")
  foreach(format --json "")
    run_tiles(check "${EXAMPLE}" ${format} --jobs 1)
    expect_code(1)
    set(single "${RUN_OUT}")
    run_tiles(check "${EXAMPLE}" ${format} --jobs 4)
    expect_code(1)
    if(NOT RUN_OUT STREQUAL single)
      fail("--jobs 4 gives another report than --jobs 1:\n${single}")
    endif()
  endforeach()
  run_tiles(check "${EXAMPLE}" --jobs 0)
  expect_code(2)

elseif(CASE STREQUAL "check_svg")
  run_tiles(check "${EXAMPLE}" --svg "${WORK_DIR}/tiles.svg")
  expect_code(1)
  file(READ "${WORK_DIR}/tiles.svg" svg)
  if(NOT svg MATCHES "^<\\?xml[^\n]*\n<svg xmlns=\"http://www.w3.org/2000/svg\"" OR NOT svg MATCHES "</svg>\n$")
    fail("not an SVG document")
  endif()
  string(REGEX MATCHALL "<rect class=\"tile [^>]*>" cells "${svg}")
  list(LENGTH cells numCells)
  if(NOT numCells EQUAL 170)
    fail("the picture has ${numCells} tiles, expected 170")
  endif()
  set(keys "")
  set(missing "")
  set(orphans "")
  foreach(cell IN LISTS cells)
    if(NOT cell MATCHES "class=\"tile (present|present orphan|missing|missing hole)\".* fill=\"(#[0-9a-f]+)\".* data-level=\"([0-9]+)\" data-column=\"([0-9]+)\" data-row=\"([0-9]+)\"")
      fail("unreadable tile: ${cell}")
    endif()
    set(state ${CMAKE_MATCH_1})
    set(fill ${CMAKE_MATCH_2})
    set(key "${CMAKE_MATCH_3}:${CMAKE_MATCH_4}:${CMAKE_MATCH_5}")
    list(APPEND keys "${key}")
    # Every missing tile of the example lies under a found parent: a hole.
    if(state STREQUAL "missing hole")
      list(APPEND missing "${key}")
      set(colour "#000000")
    elseif(state STREQUAL "present orphan")
      # Under the missing level 2 tiles (5, 1) and (6, 1).
      list(APPEND orphans "${key}")
      set(colour "#56b4e9")
    else()
      set(colour "#0072b2")
    endif()
    if(NOT fill STREQUAL colour)
      fail("tile ${key} is ${state} but drawn in ${fill}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES keys)
  list(LENGTH keys numKeys)
  if(NOT numKeys EQUAL 170)
    fail("the picture draws ${numKeys} distinct tiles, expected 170")
  endif()
  list(SORT missing COMPARE NATURAL)
  if(NOT missing STREQUAL EXPECTED_MISSING)
    fail("the picture's missing tiles are ${missing}, expected ${EXPECTED_MISSING}")
  endif()
  list(LENGTH orphans numOrphans)
  if(NOT numOrphans EQUAL 8)
    fail("the picture has ${numOrphans} orphans, expected 8: ${orphans}")
  endif()
  foreach(label "level 2 (L02): 8 x 4 tiles, 30 found, 2 missing (2 holes)"
                "level 3 (L03): 16 x 8 tiles, 125 found (8 orphans), 3 missing (3 holes)")
    string(FIND "${svg}" "${label}" at)
    if(at EQUAL -1)
      fail("the picture has no label '${label}'")
    endif()
  endforeach()

elseif(CASE STREQUAL "check_svg_extent")
  # --within 0,0,90,45: level 3's columns 8 to 11 and rows 4 and 5, drawn
  # alone by default, numbered as the grid's; with grid, all 170 tiles.
  set(levels "0:1:1:0:0" "1:2:2:1:1" "2:4:5:2:2" "3:8:11:4:5")
  foreach(extent default data grid)
    set(option "")
    if(NOT extent STREQUAL "default")
      set(option --svg-extent ${extent})
    endif()
    run_tiles(check "${EXAMPLE}" --within=0,0,90,45 ${option} --svg "${WORK_DIR}/${extent}.svg")
    expect_code(0)
    file(READ "${WORK_DIR}/${extent}.svg" svg)
    string(REGEX MATCHALL "data-level=\"[0-9]\" data-column=\"[0-9]+\" data-row=\"[0-9]+\"" cells "${svg}")
    list(LENGTH cells numCells)
    if(extent STREQUAL "grid")
      if(NOT numCells EQUAL 170 OR svg MATCHES "drawn: ")
        fail("--svg-extent grid drew ${numCells} tiles, expected all 170")
      endif()
      continue()
    endif()
    if(NOT numCells EQUAL 12)
      fail("--svg-extent ${extent} drew ${numCells} tiles, expected the 12 checked")
    endif()
    foreach(level IN LISTS levels)
      string(REPLACE ":" ";" level "${level}")
      list(GET level 0 number)
      list(GET level 1 firstColumn)
      list(GET level 2 lastColumn)
      list(GET level 3 firstRow)
      list(GET level 4 lastRow)
      foreach(cell IN LISTS cells)
        if(cell MATCHES "data-level=\"${number}\" data-column=\"([0-9]+)\" data-row=\"([0-9]+)\"")
          if(CMAKE_MATCH_1 LESS firstColumn OR CMAKE_MATCH_1 GREATER lastColumn OR
             CMAKE_MATCH_2 LESS firstRow OR CMAKE_MATCH_2 GREATER lastRow)
            fail("level ${number} draws the tile outside the data area: ${cell}")
          endif()
        endif()
      endforeach()
      # The first column's number under the grid.
      if(NOT svg MATCHES "class=\"axis\" text-anchor=\"middle\">${firstColumn}</text>")
        fail("level ${number}'s axis has no column ${firstColumn}")
      endif()
    endforeach()
    foreach(text "level 3 (L03): 16 x 8 tiles, 8 found, 0 missing, 120 outside the data extent"
                 "drawn: columns 8 to 11, rows 4 to 5, the rest is outside the data extent")
      string(FIND "${svg}" "${text}" at)
      if(at EQUAL -1)
        fail("${extent}.svg has no '${text}'")
      endif()
    endforeach()
  endforeach()
  run_tiles(check "${EXAMPLE}" --svg-extent grid)
  expect_code(2)
  expect_text(ERR "--svg-extent needs --svg")
  run_tiles(check "${EXAMPLE}" --svg-extent all --svg "${WORK_DIR}/all.svg")
  expect_code(2)
  expect_text(ERR "--svg-extent: \"all\" is not data or grid")

elseif(CASE STREQUAL "svg_render")
  # The example tile by tile, a level of 512 x 512 tiles none of which
  # exists (drawn in blocks), and synthetic pyramids with a level of
  # 4096 x 4096 tiles, typical and at the most the picture draws.
  run_tiles(check "${EXAMPLE}" --svg "${WORK_DIR}/example.svg")
  expect_code(1)
  render_svg("${WORK_DIR}/example.svg")
  file(MAKE_DIRECTORY "${WORK_DIR}/empty")
  file(WRITE "${WORK_DIR}/large.json" "{\"database\": \"large\", \"datasets\": [{\"name\": \"d\",
    \"rootPath\": \"empty\", \"fileFormat\": \"dds\", \"pattern\": \"$(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT)\",
    \"coordSys\": \"EPSG:4326\", \"firstLevel\": 0, \"levels\": [
      {\"name\": \"L0\", \"columns\": 1, \"rows\": 1}, {\"name\": \"L1\", \"columns\": 32, \"rows\": 32},
      {\"name\": \"L2\", \"columns\": 512, \"rows\": 512}],
    \"coverage\": {\"origin\": [-180, -90], \"extent\": [360, 180], \"coordSys\": \"EPSG:4326\"}}]}\n")
  run_tiles(check "${WORK_DIR}/large.json" --levels 0-2 --jobs 4 --svg "${WORK_DIR}/large.svg")
  expect_code(1)
  render_svg("${WORK_DIR}/large.svg")
  file(READ "${WORK_DIR}/large.svg" svg)
  foreach(text "level 2 (L2): 512 x 512 tiles, 0 found, 262144 missing" "scale: 1 block = 4 x 4 tiles"
               "data-level=\"1\" data-column=\"31\" data-row=\"31\"" "blocks, by their share of missing tiles:")
    string(FIND "${svg}" "${text}" at)
    if(at EQUAL -1)
      fail("large.svg has no '${text}'")
    endif()
  endforeach()
  foreach(kind realistic worst)
    set(RUN_COMMAND "SvgSample ${kind}")
    execute_process(COMMAND ${EMULATOR} "${SVG_SAMPLE}" ${kind} 4096 "${WORK_DIR}/${kind}.svg"
      RESULT_VARIABLE RUN_CODE OUTPUT_VARIABLE RUN_OUT ERROR_VARIABLE RUN_ERR)
    expect_code(0)
    render_svg("${WORK_DIR}/${kind}.svg")
  endforeach()

elseif(CASE STREQUAL "check_errors")
  run_tiles(check "${WORK_DIR}/missing.json")
  expect_code(2)
  expect_text(ERR "missing.json: cannot open the file (")
  run_tiles(check)
  expect_code(2)
  run_tiles(check "${EXAMPLE}" --no-such-option)
  expect_code(2)
  run_tiles(frobnicate "${EXAMPLE}")
  expect_code(2)
  expect_text(ERR "krdbm-tiles: unknown command \"frobnicate\" (the commands are info, resolve, locate, check, ")
  run_tiles(--module "${WORK_DIR}/no-module" info "${EXAMPLE}")
  expect_code(2)
  expect_text(ERR "krdbm-tiles: cannot load the module ")

elseif(CASE STREQUAL "check_tile_count")
  # Counts that used to wrap: a sum over levels beyond 2^63, one beyond
  # 2^64, and one just over the limit (with the example's 168 tiles of
  # levels 1 to 3). Each is refused before the check.
  set(big "{\"name\": \"B\", \"columns\": 2147483647, \"rows\": 2147483647}")
  set(cases
    "${big}, ${big}, ${big}" "13835058042397261995 tiles are more than one check takes (17179869184)"
    "${big}, ${big}, ${big}, ${big}, ${big}" "more than 18446744073709551615 tiles are more than one check takes"
    "{\"name\": \"B\", \"columns\": 131073, \"rows\": 131072}" "17180000424 tiles are more than one check takes (17179869184)")
  set(index 0)
  while(cases)
    list(POP_FRONT cases levels message)
    math(EXPR index "${index} + 1")
    write_variant(file count_${index}.json "${ROOT_FROM}" "${ROOT_TO}"
      "{\"name\": \"L00\", \"columns\": 2, \"rows\": 1}," "${levels},")
    run_tiles(check "${file}")
    expect_code(2)
    expect_text(ERR "krdbm-tiles: ${message}")
  endwhile()

elseif(CASE STREQUAL "broken_record_files")
  # <file name> <field path and message> <from> <to>
  set(cases
    "bad_json.json" "invalid JSON: parse error at line 11, column"
      "\"title\": \"Terrain elevation\"," "\"title\": \"Terrain elevation\""
    "missing_field.json" "datasets[0].pattern: missing"
      "\"pattern\":" "\"patterns\":"
    "mistyped_field.json" "datasets[0].firstLevel: must be an integer, not a string"
      "\"firstLevel\": 0" "\"firstLevel\": \"0\""
    "negative_count.json" "datasets[0].levels[2].rows: must not be negative, got -4"
      "{\"name\": \"L02\", \"columns\": 8, \"rows\": 4}" "{\"name\": \"L02\", \"columns\": 8, \"rows\": -4}")
  while(cases)
    list(POP_FRONT cases name message from to)
    write_variant(file ${name} "${from}" "${to}")
    foreach(command info check)
      run_tiles(${command} "${file}")
      expect_code(2)
      if(name STREQUAL "missing_field.json")
        set(message "datasets[0].patterns: unknown field")
      endif()
      expect_text(ERR "krdbm-tiles: ${file}: ${message}")
      if(NOT RUN_OUT STREQUAL "")
        fail("a broken record file printed a report")
      endif()
    endforeach()
  endwhile()
  write_variant(file missing_pattern.json "      \"pattern\": \"terrain/$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)\",\n" "")
  run_tiles(info "${file}")
  expect_code(2)
  expect_text(ERR "krdbm-tiles: ${file}: datasets[0].pattern: missing\n")

elseif(CASE STREQUAL "printable_text")
  # Names with an escape (ESC 7), a bell and a C1 control (CSI): tables,
  # headings, errors and notices show them escaped, never raw.
  string(ASCII 27 esc)
  string(ASCII 7 bell)
  macro(expect_printable)
    foreach(stream OUT ERR)
      expect_no_text(${stream} "${esc}")
      expect_no_text(${stream} "${bell}")
    endforeach()
  endmacro()
  write_variant(file printable.json "${ROOT_FROM}" "${ROOT_TO}"
    "\"name\": \"terrain\"" "\"name\": \"ter\\u001b7rain\""
    "\"Terrain elevation\"" "\"Terrain\\u0007 elevation\""
    "{\"name\": \"L01\"" "{\"name\": \"L\\u009b01\"")
  run_tiles(info "${file}")
  expect_code(0)
  expect_text(OUT "dataset ter\\u001b7rain: Terrain\\u0007 elevation\n" "        1  L\\u009b01 ")
  expect_printable()
  run_tiles(check --levels 1 "${file}")
  expect_code(1)
  expect_text(OUT "dataset ter\\u001b7rain: Terrain\\u0007 elevation\n" "      1  L\\u009b01 ")
  expect_printable()
  run_tiles(resolve --dataset other "${file}" 0 0 0)
  expect_code(2)
  expect_text(ERR "(it has ter\\u001b7rain)")
  expect_printable()
  write_variant(file nowhere.json "\"rootPath\": \"data/terrain\"" "\"rootPath\": \"nowhere\\u001b7\"")
  run_tiles(info "${file}")
  expect_text(ERR "nowhere\\u001b7")
  expect_printable()

elseif(CASE STREQUAL "notice_threshold")
  run_tiles(info "${EXAMPLE}")
  expect_no_text(ERR "Post-overlap")
  run_tiles(-v info "${EXAMPLE}")
  expect_code(0)
  expect_text(ERR "krdbm-tiles: info: Pre-overlap path to dataset terrain is (" "krdbm-tiles: info: Post-overlap path to dataset terrain is (" "krdbm-tiles: note: File ")
  run_tiles(info "${EXAMPLE}" -v)
  expect_text(ERR "krdbm-tiles: info: Post-overlap path to dataset terrain is (")
  write_variant(file unconfigured.json)
  run_tiles(-q info "${file}")
  expect_code(2)
  expect_no_text(ERR "does not exist on this machine")
  run_tiles(-q -v info "${EXAMPLE}")
  expect_code(2)

else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
