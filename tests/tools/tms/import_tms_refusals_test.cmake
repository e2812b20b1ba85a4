# What import-tms refuses, and how:
#   cmake -DTILES=<program> -DEMULATOR=<words joined by |> -DWORK_DIR=<scratch folder>
#         -P import_tms_refusals_test.cmake
#
# Each refusal is exit code 2, one line on stderr naming the document and
# the place in it, and nothing on stdout: a record the tool would refuse is
# never written. The inputs are read by the record loader's rules (a
# regular file of at most 1 MiB); the nodes of other kinds are made here.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# Under Wine (a Windows build) the program sees the test's folders on drive
# Z:, and FIFOs, device nodes, backslashes in names and very long paths are
# not Windows'. Its temporary folder is its prefix's (Wine sets TMP and
# TEMP; TMPDIR stays the session's, where the Wine server's socket lives).
if(EMULATOR)
  set(POSIX OFF)
  set(SHOWN_WORK_DIR "Z:${WORK_DIR}")
  set(TEMPORARY_FOLDERS "$ENV{WINEPREFIX}/drive_c/users/*/Temp")
  set(TEMPORARY_ENV)
else()
  set(POSIX ON)
  set(SHOWN_WORK_DIR "${WORK_DIR}")
  set(TEMPORARY_FOLDERS "${WORK_DIR}/tmp")
  set(TEMPORARY_ENV "TMPDIR=${WORK_DIR}/tmp")
endif()

function(fail message)
  message(FATAL_ERROR "${RUN_COMMAND}: ${message}\n"
    "exit code: ${RUN_CODE}\n--- stdout:\n${RUN_OUT}\n--- stderr:\n${RUN_ERR}")
endfunction()

# import(<document>): leaves RUN_CODE, RUN_OUT, RUN_ERR. A FIFO that was
# opened for reading would block for ever: the run is bounded. The record
# is checked in a temporary file, made in a folder of the test's own on
# Linux.
file(MAKE_DIRECTORY "${WORK_DIR}/tmp")
function(import document)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${TEMPORARY_ENV} ${EMULATOR} "${TILES}" import-tms "${document}"
    WORKING_DIRECTORY "${WORK_DIR}"
    TIMEOUT 60
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(RUN_COMMAND "krdbm-tiles import-tms ${document}" PARENT_SCOPE)
  set(RUN_CODE "${code}" PARENT_SCOPE)
  set(RUN_OUT "${out}" PARENT_SCOPE)
  set(RUN_ERR "${err}" PARENT_SCOPE)
endfunction()

# expect_refusal(<document> <text>): exit 2, nothing on stdout, one line on
# stderr holding "krdbm-tiles: <document>: <text>".
function(expect_refusal document text)
  import("${document}")
  if(NOT RUN_CODE STREQUAL "2")
    fail("expected exit code 2")
  endif()
  if(NOT RUN_OUT STREQUAL "")
    fail("expected nothing on stdout")
  endif()
  string(FIND "${RUN_ERR}" "krdbm-tiles: ${document}: ${text}" at)
  if(at EQUAL -1)
    fail("expected on stderr: 'krdbm-tiles: ${document}: ${text}'")
  endif()
  string(REGEX MATCHALL "\n" newlines "${RUN_ERR}")
  list(LENGTH newlines lines)
  if(NOT lines EQUAL 1)
    fail("expected one line on stderr, got ${lines}")
  endif()
endfunction()

# write_document(<folder> <srs> <profile> <box> <pixels> <extension> <tile sets> [<title>]):
# a tile map resource document in WORK_DIR/<folder>; <box> is the
# BoundingBox element's attributes, or "" for none.
function(write_document folder srs profile box pixels extension tile_sets)
  set(title "t")
  if(ARGC GREATER 7)
    set(title "${ARGV7}")
  endif()
  set(box_element "")
  if(NOT box STREQUAL "")
    set(box_element "<BoundingBox ${box}/>")
  endif()
  # Through a file of its own and cp: CMake's file commands take a
  # backslash for a separator.
  file(WRITE "${WORK_DIR}/document.xml"
    "<TileMap><Title>${title}</Title><SRS>${srs}</SRS>${box_element}"
    "<TileFormat width=\"${pixels}\" height=\"${pixels}\" extension=\"${extension}\"/>"
    "<TileSets profile=\"${profile}\">${tile_sets}</TileSets></TileMap>\n")
  execute_process(COMMAND mkdir -p "${folder}" WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE made)
  execute_process(COMMAND cp document.xml "${folder}/tilemapresource.xml" WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE copied)
  if(NOT made EQUAL 0 OR NOT copied EQUAL 0)
    message(FATAL_ERROR "cannot write the document in ${folder}")
  endif()
endfunction()

set(level0 "<TileSet href=\"0\" units-per-pixel=\"0.703125\"/>")
set(box "minx=\"10\" miny=\"-15\" maxx=\"55\" maxy=\"15\"")

# --- a good document imports, and its record loads
write_document(good EPSG:4326 geodetic "${box}" 256 png "${level0}")
import("good/tilemapresource.xml")
if(NOT RUN_CODE STREQUAL "0" OR NOT RUN_OUT MATCHES "\"rootPath\"" OR NOT RUN_ERR STREQUAL "")
  fail("expected the record on stdout, exit code 0 and nothing on stderr")
endif()

# --- inputs that are no regular file of at most 1 MiB
file(READ "${WORK_DIR}/good/tilemapresource.xml" good)
string(LENGTH "${good}" good_size)
math(EXPR padding "1048576 - ${good_size}")
string(REPEAT " " ${padding} spaces)
file(WRITE "${WORK_DIR}/largest.xml" "${good}${spaces}")
import("largest.xml")
if(NOT RUN_CODE STREQUAL "0")
  fail("a document of 1 MiB is read")
endif()
file(APPEND "${WORK_DIR}/largest.xml" " ")
expect_refusal("largest.xml" "is 1048577 bytes long; a tile map resource document may have at most 1048576 (1 MiB)")
# A gigabyte without writing one: a file with a hole.
execute_process(COMMAND truncate -s 1G "${WORK_DIR}/gigabyte.xml" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "truncate cannot make a sparse file")
endif()
expect_refusal("gigabyte.xml" "is 1073741824 bytes long; a tile map resource document may have at most")
file(MAKE_DIRECTORY "${WORK_DIR}/folder.xml")
expect_refusal("folder.xml" "is a directory, not a regular file")
if(POSIX)
  execute_process(COMMAND mkfifo "${WORK_DIR}/fifo.xml" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "mkfifo cannot make a FIFO")
  endif()
  expect_refusal("fifo.xml" "is a FIFO (named pipe), not a regular file")
endif()
expect_refusal("missing.xml" "cannot open the file (No such file or directory)")
# A device that reads zeros for ever, as /dev/zero does (major 1, minor 5):
# only root can make one.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT POSIX)
  message(STATUS "Windows: no device node made")
elseif(uid STREQUAL "0")
  execute_process(COMMAND mknod "${WORK_DIR}/zeros.xml" c 1 5 RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "mknod cannot make a character device as root")
  endif()
  expect_refusal("zeros.xml" "is a character device, not a regular file")
else()
  message(STATUS "not root: no character device made")
endif()

# --- documents whose record the loader, the module, or info and check
# would refuse (no text with a semicolon, which would split it): <folder>|<srs>|<profile>|<box>|<pixels>|<extension>|<tile sets>|<title>|<refusal>
string(REPEAT "x" 200 long_extension)
set(cases
  "huge_box|EPSG:4326|geodetic|minx=\"-1e308\" miny=\"-1e308\" maxx=\"1e308\" maxy=\"1e308\"|256|png|${level0}|t|TileMap/BoundingBox/@minx: the area from -1e+308 to 1e+308 is wider than a number holds"
  "box_outside|EPSG:4326|geodetic|minx=\"500\" miny=\"100\" maxx=\"600\" maxy=\"120\"|256|png|${level0}|t|TileMap/BoundingBox: (500, 100) to (600, 120) lies outside the grid"
  "long_extension|EPSG:4326|geodetic||256|${long_extension}|${level0}|t|TileMap/TileFormat/@extension: has 200 characters"
  "utm|EPSG:32632|raster|minx=\"500000\" miny=\"4000000\" maxx=\"530000\" maxy=\"4010000\"|256|png|<TileSet href=\"0\" units-per-pixel=\"100\"/>|t|TileMap/SRS: the module cannot configure the dataset of the record made from it (Unable to configure coordinate system EPSG:32632"
  "huge_tiles|EPSG:4326|raster|${box}|2147483647|png|${level0}|t|TileMap/TileFormat/@width: must be at most 65536 pixels, got 2147483647"
  "huge_resolution|EPSG:4326|raster|${box}|256|png|<TileSet href=\"0\" units-per-pixel=\"1e300\"/>|t|TileMap/TileSets/TileSet[0]/@units-per-pixel: tiles of 1e+300 units a pixel are 2.56e+302 by 2.56e+302 degrees, larger than the world (360 degrees)"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 srs)
  list(GET fields 2 profile)
  list(GET fields 3 case_box)
  list(GET fields 4 pixels)
  list(GET fields 5 extension)
  list(GET fields 6 tile_sets)
  list(GET fields 7 title)
  list(GET fields 8 refusal)
  write_document("${folder}" "${srs}" "${profile}" "${case_box}" "${pixels}" "${extension}" "${tile_sets}" "${title}")
  expect_refusal("${folder}/tilemapresource.xml" "${refusal}")
endforeach()

# A reference to U+0000 would end the title early: "before" alone.
write_document(nul_title EPSG:4326 geodetic "${box}" 256 png "${level0}" "before&#0;after")
expect_refusal("nul_title/tilemapresource.xml" "TileMap/Title: line 1, column 23: \"&#0;\" (the character U+0000)")

# --- folders the module would read as others: <folder>|<refusal>
string(REPEAT "d" 200 part)
set(long_folder "${part}/${part}/${part}/${part}/${part}/${part}")
set(folder_cases
  "0|the document's folder, ${SHOWN_WORK_DIR}/0: the module would cut its name from the root path"
)
# Windows opens no path that long (260 characters at most), and reads a
# backslash as a separator.
if(POSIX)
  list(APPEND folder_cases
    "${long_folder}|the document's folder: the module cannot configure the dataset of the record made from it (Path to dataset"
    "back\\slash|the document's folder, ${WORK_DIR}/back\\slash, has a backslash in its path, which the module reads as \"/\"")
endif()
foreach(case IN LISTS folder_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 refusal)
  write_document("${folder}" EPSG:4326 geodetic "" 256 png "${level0}")
  expect_refusal("${folder}/tilemapresource.xml" "${refusal}")
endforeach()

# --- the files against the document
# Files that fit no reading of it: a folder past its levels, a tile west of
# its bounding box that no other reading moves into it, and level folders
# whose files are no tile names: <folder>|<tiles joined by +>|<refusal>.
set(file_cases
  "past_levels|0/1/0.png+9/0/0.png|the files under past_levels fit no reading of the document: the folder 9 is no level of the tile sets (0 to 0)"
  "west|0/0/0.png+0/1/0.png|the files under west fit no reading of the document: level 0 (2 files, columns 0 to 1, rows 0 to 0) has tiles outside the data extent (10, -15) to (55, 15)"
  "no_tiles|0/a/0.png|no file under no_tiles is a tile of the layout $(LEVEL)/$(COL)/$(ROW).$(FILEFORMAT) with .png: 1 files with .png are no tile names of the layout (the first: 0/a/0.png)"
)
foreach(case IN LISTS file_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 tiles)
  list(GET fields 2 refusal)
  string(REPLACE "+" ";" tiles "${tiles}")
  write_document("${folder}" EPSG:4326 geodetic "${box}" 256 png "${level0}")
  foreach(tile IN LISTS tiles)
    file(WRITE "${WORK_DIR}/${folder}/${tile}" "tile")
  endforeach()
  expect_refusal("${folder}/tilemapresource.xml" "${refusal}")
endforeach()

# A claim overridden: one line on stderr, and the record as the files say;
# --trust-document maps the document as it is, without a word.
write_document(base360 EPSG:4326 geodetic "${box}" 256 png
  "${level0}<TileSet href=\"1\" units-per-pixel=\"0.3515625\"/>")
foreach(tile 0/0/0.png 1/1/0.png)
  file(WRITE "${WORK_DIR}/base360/${tile}" "tile")
endforeach()
import("base360/tilemapresource.xml")
if(NOT RUN_CODE STREQUAL "0" OR NOT RUN_OUT MATCHES "\"columns\": 1" OR
   NOT RUN_ERR MATCHES "^krdbm-tiles: base360/tilemapresource.xml: TileMap/TileSets/@units-per-pixel: the coarsest tile set \\(0\\) has one tile of 360 degrees along x, not tiles of 180 degrees \\(under the document's reading level 0 [^\n]*\n$")
  fail("expected the record of one 360-degree tile at level 0 and one line on stderr")
endif()
execute_process(COMMAND ${EMULATOR} "${TILES}" import-tms base360/tilemapresource.xml --trust-document
  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE RUN_CODE OUTPUT_VARIABLE RUN_OUT ERROR_VARIABLE RUN_ERR)
set(RUN_COMMAND "krdbm-tiles import-tms base360/tilemapresource.xml --trust-document")
if(NOT RUN_CODE STREQUAL "0" OR NOT RUN_OUT MATCHES "\"columns\": 2" OR NOT RUN_ERR STREQUAL "")
  fail("expected the document's record (two tiles at level 0) and nothing on stderr")
endif()
# --root: the files of a folder other than the document's.
execute_process(COMMAND ${EMULATOR} "${TILES}" import-tms good/tilemapresource.xml --root base360
  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE RUN_CODE OUTPUT_VARIABLE RUN_OUT ERROR_VARIABLE RUN_ERR)
set(RUN_COMMAND "krdbm-tiles import-tms good/tilemapresource.xml --root base360")
if(NOT RUN_CODE STREQUAL "2" OR NOT RUN_ERR MATCHES "the files under base360 fit no reading of the document: the folder 1 is no level")
  fail("expected the files of base360 (levels 0 and 1) against the document of one level")
endif()

# No temporary record is left behind.
file(GLOB left "${TEMPORARY_FOLDERS}/krdbm-tiles-import-*")
if(left)
  message(FATAL_ERROR "temporary records left behind: ${left}")
endif()
