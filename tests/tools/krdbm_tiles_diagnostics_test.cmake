# The pattern and dataset diagnostics of krdbm-tiles, as a table: each row
# is a copy of the bundled example with one thing wrong, and the line that
# `info` writes for it on stderr. Run as a script:
#   cmake -DTILES=<program> -DEMULATOR=<words joined by |>
#         -DEXAMPLE=<example record file> -DWORK_DIR=<scratch folder>
#         -P krdbm_tiles_diagnostics_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/krdbm_tiles_run.cmake)

set(PATTERN_FROM [=["pattern": "terrain/$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)"]=])
set(ROOT_FROM [=["rootPath": "data/terrain"]=])
set(ROOT_TO "\"rootPath\": \"${EXAMPLE_DIR}/data/terrain\"")
set(FAILURES "")

# One row: a copy of the example with `pattern`, changed further by pairs
# of <from> <to>; `info` must write "krdbm-tiles: <file>: <line>" and exit 0,
# `info --strict` the same line and exit 2.
function(diagnostic name pattern line)
  string(REPLACE "${PATTERN_FROM}" "\"pattern\": \"${pattern}\"" text "${EXAMPLE_TEXT}")
  string(REPLACE "${ROOT_FROM}" "${ROOT_TO}" text "${text}")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs from to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endwhile()
  string(MAKE_C_IDENTIFIER "${name}" file)
  file(WRITE "${WORK_DIR}/${file}.json" "${text}")
  set(expected "krdbm-tiles: ${file}.json: ${line}\n")
  foreach(strict "" "--strict")
    run_tiles(info ${strict} "${file}.json")
    set(code 0)
    if(strict)
      set(code 2)
    endif()
    string(FIND "${RUN_ERR}" "${expected}" at)
    if(at EQUAL -1 OR NOT RUN_CODE EQUAL code)
      string(APPEND FAILURES "\n${name}: ${RUN_COMMAND}: expected exit code ${code} and the line\n  ${expected}"
        "got exit code ${RUN_CODE} and stderr:\n${RUN_ERR}")
    endif()
  endforeach()
  set(FAILURES "${FAILURES}" PARENT_SCOPE)
endfunction()

# The example itself has no finding.
run_tiles(info --strict "${EXAMPLE}")
if(NOT RUN_CODE EQUAL 0 OR NOT RUN_ERR STREQUAL "")
  string(APPEND FAILURES "\nthe example: exit code ${RUN_CODE}, stderr:\n${RUN_ERR}")
endif()

diagnostic("near miss"
  [=[terrain/$(LEVELNAME)/R%02d$(ROW)_C%02d$(COLUMN).dds]=]
  [=[datasets[0].pattern: offset 38: "$(COLUMN)" is not a token and stays as text; did you mean "$(COL)"?]=])
diagnostic("letter case"
  [=[terrain/$(levelname)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 8: "$(levelname)" is not a token and stays as text; did you mean "$(LEVELNAME)"?]=])
diagnostic("unknown name"
  [=[terrain/$(LEVELNAME)/$(TILE)R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 21: "$(TILE)" is not a token and stays as text]=])
diagnostic("no closing parenthesis"
  [=[terrain/$(LEVELNAME/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 8: "$(LEVELNAME" has no closing ")" and stays as text; did you mean "$(LEVELNAME)"?]=])
diagnostic("empty name"
  [=[terrain/$()$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 8: "$()" names no token and stays as text]=])
diagnostic("hidden token"
  [=[terrain/$$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 9: "$(LEVELNAME)" is not read as a token: the module takes the "$" at offset 8 and the two characters after it as text, so it stays as text]=])
diagnostic("placeholder in a replaced format"
  [=[terrain/$(LEVELNAME)/R%q$(TILE)$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 24: "$(TILE)" is not a token and is dropped with the format of $(ROW), which the module replaces by "%d"]=])
diagnostic("format that does not fit"
  [=[terrain/$(LEVELNAME)/R%q$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 22: "%q" does not fit $(ROW), a number (one conversion of d i o u x X with -+ #0, a width and a precision); the module writes it with "%d" instead]=])
diagnostic("text format for a number"
  [=[terrain/$(LEVELNAME)/R%s$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 22: "%s" is a text format, but $(ROW) is a number; the module writes it with "%d" instead]=])
diagnostic("number format for a text"
  [=[terrain/%03d$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 8: "%03d" is a number format, but $(LEVELNAME) is a text; the module writes it with "%s" instead]=])
diagnostic("percent text at the end"
  [=[terrain/$(LEVELNAME)/R%02d$(ROW)_C%02d$(COL).%s]=]
  [=[datasets[0].pattern: offset 45: "%s" has no token after it and stays as text]=])
diagnostic("percent text before a format"
  [=[terrain/$(LEVELNAME)/R%0%2d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 22: "%0" stays as text: a token's format starts at the last "%" before it (offset 24)]=])
diagnostic("token text too long"
  [=[terrain/$(LEVELNAME)/R%99d-$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 22: "%99d-$(ROW)" writes more than 99 characters for tile (0, 0) of level 0, so the module builds no file name and finds no file for it]=])
diagnostic("coverage without a coordinate system"
  [=[terrain/$(LEVELNAME)/$(LATDEG)_$(LONDEG)/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 21: "$(LATDEG)" and 1 more coordinate token read the coverage, which names no coordinate system: the module takes its numbers as degrees of longitude and latitude]=]
  [=["extent": [360, 180],
        "coordSys": "EPSG:4326"]=] [=["extent": [360, 180]]=])
diagnostic("no token for the column"
  [=[terrain/$(LEVELNAME)/R%02d$(ROW).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: no token varies with the column ($(COL), $(LONDEG), $(LONMIN), $(LONSEC), $(LONSEC10), $(SWLONDEG)), so all tiles of a row share one file name]=])
diagnostic("no token for the row"
  [=[terrain/$(LEVELNAME)/C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: no token varies with the row ($(ROW), $(LATDEG), $(LATMIN), $(LATSEC), $(LATSEC10), $(SWLATDEG), $(ROW_R)), so all tiles of a column share one file name]=])
diagnostic("no token for the level"
  [=[terrain/R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: no token varies with the level ($(LEVEL), $(NUMTEXELSX), $(NUMTEXELSY), $(LEVELNAME), $(LEVEL_R)), so the tiles at one column and row of every level share one file name]=])
diagnostic("parent directory"
  [=[terrain/$(LEVELNAME)/../R%02d$(ROW)_C%02d$(COL).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: offset 21: ".." climbs out of the dataset's directory: the module looks for the tiles outside it]=])
diagnostic("degrees on tiles smaller than a degree"
  [=[terrain/$(LEVELNAME)/$(SWLATDEG)_$(SWLONDEG).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: level 3: 128 of 128 tiles share their file name with another tile of the level (16 columns give the same text as another column, 8 rows give the same text as another row); the module finds one file for all tiles of a name]=]
  [=["extent": [360, 180],]=] [=["extent": [8, 4],]=])
diagnostic("tokens that run together"
  [=[terrain/$(LEVELNAME)/$(COL)$(ROW).$(FILEFORMAT)]=]
  [=[datasets[0].pattern: level 3: 12 of 256 tiles share their file name with another tile of the level ("$(COL)" at offset 21 runs into "$(ROW)" at offset 27 without a fixed width or a separator); the module finds one file for all tiles of a name]=]
  [=["columns": 16, "rows": 8]=] [=["columns": 16, "rows": 16]=])

# info --json carries the findings, the shared names and tile (0, 0).
run_tiles(info --json near_miss.json)
string(JSON field ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 findings 1 field)
string(JSON offset ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 findings 1 offset)
string(JSON message ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 findings 1 message)
string(JSON shared ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 levels 3 sharedNames)
string(JSON found ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 levels 0 firstTile found)
if(NOT field STREQUAL "datasets[0].pattern" OR NOT offset STREQUAL "38" OR NOT shared STREQUAL "128"
   OR NOT found STREQUAL "OFF" OR NOT message MATCHES "^\"\\$\\(COLUMN\\)\" is not a token")
  string(APPEND FAILURES "\ninfo --json: finding '${field}' '${offset}' '${message}', level 3 sharedNames "
    "'${shared}', tile (0, 0) of level 0 found '${found}' ${error}\n${RUN_OUT}")
endif()

# The diagnostics' own copies of a dataset repeat none of its notices.
string(REPLACE "\"coordSys\": \"EPSG:4326\",\n      \"firstLevel\"" "\"coordSys\": \"EPSG:9999\",\n      \"firstLevel\""
  text "${EXAMPLE_TEXT}")
string(REPLACE "${ROOT_FROM}" "${ROOT_TO}" text "${text}")
file(WRITE "${WORK_DIR}/unknown_coordsys.json" "${text}")
run_tiles(info unknown_coordsys.json)
string(REGEX MATCHALL "Unable to configure coordinate system EPSG:9999" notices "${RUN_ERR}")
list(LENGTH notices count)
if(NOT count EQUAL 1)
  string(APPEND FAILURES "\nunknown coordinate system: ${count} notices instead of 1:\n${RUN_ERR}")
endif()

# `check` counts the shared names in both reports; --strict makes the
# findings an error after the report, and leaves a clean example alone.
run_tiles(check tokens_that_run_together.json)
# (The strays column before it shows "?": level 3's names, built per
# tile, are not read back, so its strays are not counted.)
if(NOT RUN_CODE EQUAL 1 OR NOT RUN_OUT MATCHES "\n      3  L03        16    16    256 [ 0-9?]+ 12\n")
  string(APPEND FAILURES "\ncheck: exit code ${RUN_CODE}, no 12 shared names on level 3:\n${RUN_OUT}")
endif()
run_tiles(check --json tokens_that_run_together.json)
string(JSON shared ERROR_VARIABLE error GET "${RUN_OUT}" datasets 0 levels 3 sharedNames)
if(NOT shared STREQUAL "12")
  string(APPEND FAILURES "\ncheck --json: level 3 sharedNames is '${shared}' ${error}")
endif()
run_tiles(check --levels 0-2 tokens_that_run_together.json)
if(NOT RUN_CODE EQUAL 1 OR RUN_ERR MATCHES "level 3:")
  string(APPEND FAILURES "\ncheck --levels 0-2: exit code ${RUN_CODE}, a finding of level 3:\n${RUN_ERR}")
endif()
run_tiles(check --strict tokens_that_run_together.json)
if(NOT RUN_CODE EQUAL 2 OR NOT RUN_OUT MATCHES "tiles found")
  string(APPEND FAILURES "\ncheck --strict: exit code ${RUN_CODE}, expected 2 after the report:\n${RUN_OUT}")
endif()
run_tiles(check --strict "${EXAMPLE}")
if(NOT RUN_CODE EQUAL 1)
  string(APPEND FAILURES "\ncheck --strict of the example: exit code ${RUN_CODE}, expected 1 (tiles missing)")
endif()

if(FAILURES)
  message(FATAL_ERROR "${FAILURES}")
endif()
