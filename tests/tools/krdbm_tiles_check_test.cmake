# `krdbm-tiles check` on trees made here, run as a script:
#   cmake -DCASE=<case> -DTILES=<program> -DEMULATOR=<words joined by |>
#         -DWORK_DIR=<scratch folder> -DWINDOWS=<0|1> -P krdbm_tiles_check_test.cmake
#
# Both methods (list and stat) must give byte-identical reports, in one
# thread and in four. In the Windows build the tree is still made by this
# script on Linux and the program runs under Wine, so that run shows what
# the two methods make of Linux links and names as Wine presents them (the
# links of level 0 come out as on Linux; level 1's non-ASCII name does not
# match in Wine's ANSI code page), not how Windows itself treats reparse
# points, letter case or code pages. The listing's letter case is covered
# by DirectoryListing's own tests under Wine. Permissions are tested on
# Linux only.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Runs the program, as `user` when that is not empty; leaves RUN_CODE,
# RUN_OUT, RUN_ERR and RUN_COMMAND.
function(run_check user)
  set(prefix)
  if(user)
    set(prefix setpriv --reuid=${user} --regid=${user} --clear-groups)
  endif()
  string(REPLACE ";" " " command "krdbm-tiles ${ARGN}")
  execute_process(COMMAND ${prefix} ${EMULATOR} "${TILES}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  set(RUN_CODE "${code}" PARENT_SCOPE)
  set(RUN_OUT "${out}" PARENT_SCOPE)
  set(RUN_ERR "${err}" PARENT_SCOPE)
  set(RUN_COMMAND "${command}" PARENT_SCOPE)
endfunction()

function(fail message)
  message(FATAL_ERROR "${RUN_COMMAND}: ${message}\n"
    "exit code: ${RUN_CODE}\n--- stdout:\n${RUN_OUT}\n--- stderr:\n${RUN_ERR}")
endfunction()

function(expect_code expected)
  if(NOT RUN_CODE EQUAL expected)
    fail("expected exit code ${expected}")
  endif()
endfunction()

# expect_match(<OUT|ERR> <regex> <what was expected>)
function(expect_match stream regex what)
  if(NOT RUN_${stream} MATCHES "${regex}")
    fail("expected ${what}")
  endif()
endfunction()

function(expect_json_count json path expected)
  string(JSON value GET "${json}" ${path})
  if(NOT value STREQUAL "${expected}")
    string(REPLACE ";" "." where "${path}")
    fail("expected ${where} = ${expected}, got ${value}")
  endif()
endfunction()

# A record file of one dataset at `root` with search directory `search`
# ("" for none), written to WORK_DIR/<name>; its path in <var>.
function(write_record var name root search pattern levels)
  set(directories "")
  if(search)
    set(directories "\"searchDirectories\": [\"${search}\"],")
  endif()
  file(WRITE "${WORK_DIR}/${name}" "{
  \"database\": \"checks\",
  \"datasets\": [{
    \"name\": \"links\",
    \"rootPath\": \"${root}\",
    ${directories}
    \"fileFormat\": \"dds\",
    \"pattern\": \"${pattern}\",
    \"coordSys\": \"EPSG:4326\",
    \"firstLevel\": 0,
    \"levels\": [${levels}],
    \"coverage\": {\"origin\": [-180, -90], \"extent\": [360, 180], \"coordSys\": \"EPSG:4326\"}
  }]
}
")
  set(${var} "${WORK_DIR}/${name}" PARENT_SCOPE)
endfunction()

# Checks `record` with both methods (and the list method in four threads)
# as `user`; the JSON report in <var>, the exit code in RUN_CODE.
function(check_both var record user)
  run_check("${user}" check "${record}" --json --method stat)
  set(stat_out "${RUN_OUT}")
  set(stat_code "${RUN_CODE}")
  foreach(options "--method;list" "--jobs;4")
    run_check("${user}" check "${record}" --json ${options})
    if(NOT RUN_CODE STREQUAL stat_code)
      fail("exit code ${RUN_CODE}, but ${stat_code} with --method stat")
    endif()
    if(NOT RUN_OUT STREQUAL stat_out)
      fail("the report differs from that of --method stat:\n${stat_out}")
    endif()
  endforeach()
  set(${var} "${RUN_OUT}" PARENT_SCOPE)
  set(RUN_CODE "${RUN_CODE}" PARENT_SCOPE)
endfunction()

# Every name holds spaces and its level's name, which for level 1 is a
# letter outside ASCII.
set(PATTERN "L$(LEVEL)/Kachel $(LEVELNAME) R$(ROW) C$(COL).$(FILEFORMAT)")
set(LEVEL_NAMES a ä b c)
function(tile_name var level column row)
  list(GET LEVEL_NAMES ${level} name)
  set(${var} "L${level}/Kachel ${name} R${row} C${column}.dds" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "check_methods_agree")
  set(root "${WORK_DIR}/tree/root")
  set(search "${WORK_DIR}/tree/search")
  file(MAKE_DIRECTORY "${root}/L0" "${search}/L0" "${WORK_DIR}/tree/level1")
  # Level 0, 4 x 2 tiles:
  #   (0, 0) a file in the root, a broken link in the search directory;
  #   (1, 0) a file in the search directory, a broken link in the root;
  #   (2, 0) a link to a file;  (3, 0) a broken link;
  #   (0, 1) a directory;       (1, 1) a link to a directory;
  #   (2, 1) a link loop;       (3, 1) nothing.
  tile_name(t00 0 0 0)
  tile_name(t10 0 1 0)
  tile_name(t20 0 2 0)
  tile_name(t30 0 3 0)
  tile_name(t01 0 0 1)
  tile_name(t11 0 1 1)
  tile_name(t21 0 2 1)
  file(WRITE "${root}/${t00}" "")
  file(CREATE_LINK "nowhere" "${search}/${t00}" SYMBOLIC)
  file(WRITE "${search}/${t10}" "")
  file(CREATE_LINK "nowhere" "${root}/${t10}" SYMBOLIC)
  file(WRITE "${root}/L0/target.dds" "")
  file(CREATE_LINK "target.dds" "${root}/${t20}" SYMBOLIC)
  file(CREATE_LINK "nowhere" "${root}/${t30}" SYMBOLIC)
  file(MAKE_DIRECTORY "${root}/${t01}")
  file(MAKE_DIRECTORY "${root}/L0/folder")
  file(CREATE_LINK "folder" "${root}/${t11}" SYMBOLIC)
  file(CREATE_LINK "loop b" "${root}/${t21}" SYMBOLIC)
  file(CREATE_LINK "Kachel a R1 C2.dds" "${root}/L0/loop b" SYMBOLIC)
  # Level 1, 2 x 1 tiles, in a directory reached through a link: (0, 0)
  # there, (1, 0) not. Level 2, 2 x 1 tiles: no directory at all.
  file(CREATE_LINK "../level1" "${root}/L1" SYMBOLIC)
  file(WRITE "${WORK_DIR}/tree/level1/Kachel ä R0 C0.dds" "")

  write_record(record tree.json "${root}" "${search}" "${PATTERN}"
    "{\"name\": \"a\", \"columns\": 4, \"rows\": 2}, {\"name\": \"ä\", \"columns\": 2, \"rows\": 1},
     {\"name\": \"b\", \"columns\": 2, \"rows\": 1}")
  check_both(json "${record}" "")
  expect_code(1)
  # Level 0's names are ASCII: under Wine too the links to files and
  # directories are found and the broken links and the loop are not.
  expect_json_count("${json}" "datasets;0;levels;0;found" 5)
  string(JSON missing_text GET "${json}" datasets 0 levels 0 missingRuns)
  string(REGEX REPLACE "[ \n]" "" missing_text "${missing_text}")
  # (CMake gives the members in sorted order.)
  if(NOT missing_text STREQUAL "[{\"column\":3,\"count\":1,\"row\":0},{\"column\":2,\"count\":2,\"row\":1}]")
    fail("level 0: expected (3, 0), (2, 1) and (3, 1) missing, got ${missing_text}")
  endif()
  # Level 1's UTF-8 name reaches Wine's C runtime in its ANSI code page and
  # names another file there; only Linux finds it.
  if(NOT WINDOWS)
    expect_json_count("${json}" "tiles" 12)
    expect_json_count("${json}" "found" 6)
    expect_json_count("${json}" "missing" 6)
    expect_json_count("${json}" "notAccessible" 0)
  endif()

elseif(CASE STREQUAL "check_not_accessible")
  # Permissions mean nothing to root: as root, the program runs as nobody.
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(user "")
  if(uid STREQUAL "0")
    set(user 65534)
  endif()
  set(root "${WORK_DIR}/perm")
  # L0 can be read and searched; L1 searched but not read (its tiles are
  # asked one by one); L2 read but not searched, L3 neither (their tiles are
  # not accessible).
  foreach(level 0 1 2 3)
    tile_name(present ${level} 0 0)
    file(WRITE "${root}/${present}" "")
  endforeach()
  file(CHMOD "${root}/L1" PERMISSIONS OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  file(CHMOD "${root}/L2" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  file(CHMOD "${root}/L3" PERMISSIONS OWNER_WRITE)
  set(levels "")
  foreach(name IN LISTS LEVEL_NAMES)
    string(APPEND levels "${comma}{\"name\": \"${name}\", \"columns\": 2, \"rows\": 1}")
    set(comma ", ")
  endforeach()
  write_record(record perm.json "${root}" "" "${PATTERN}" "${levels}")
  check_both(json "${record}" "${user}")
  expect_code(1)
  expect_json_count("${json}" "found" 2)
  expect_json_count("${json}" "missing" 2)
  expect_json_count("${json}" "notAccessible" 4)
  expect_json_count("${json}" "datasets;0;levels;2;notAccessible" 2)
  expect_json_count("${json}" "datasets;0;levels;3;notAccessibleRuns;0;count" 2)
  expect_json_count("${json}" "datasets;0;levels;3;notAccessibleReason" "Permission denied")
  run_check("${user}" check "${record}")
  expect_match(OUT "\n  not accessible tiles \\(column, row\\):\n    level 2: \\(0, 0\\) \\(1, 0\\)\n      Permission denied\n"
    "the not accessible tiles of level 2 in the table")
  expect_match(OUT "\n2 of 8 tiles found, 2 missing, 4 not accessible\n"
    "the not accessible count in the summary")
  file(CHMOD "${root}/L1" "${root}/L2" "${root}/L3" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

elseif(CASE STREQUAL "check_no_name")
  # A file format longer than a token's text can be: no name for any tile.
  string(REPEAT "x" 5000 format)
  file(MAKE_DIRECTORY "${WORK_DIR}/noname")
  write_record(record noname.json "${WORK_DIR}/noname" "" "L$(LEVEL)/t.$(FILEFORMAT)"
    "{\"name\": \"0\", \"columns\": 2, \"rows\": 1}")
  file(READ "${record}" text)
  string(REPLACE "\"fileFormat\": \"dds\"" "\"fileFormat\": \"${format}\"" text "${text}")
  file(WRITE "${record}" "${text}")
  foreach(method list stat)
    run_check("" check "${record}" --method ${method})
    expect_code(2)
    expect_match(ERR "krdbm-tiles: dataset links, level 0: builds no file name for tile \\(0, 0, 0\\) \\(pattern \"L\\$\\(LEVEL\\)/t.\\$\\(FILEFORMAT\\)\"\\)"
      "the dataset, level and tile in the message")
    if(NOT RUN_OUT STREQUAL "")
      fail("expected no report")
    endif()
  endforeach()

else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
