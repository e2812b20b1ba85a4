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

# expect_missing_runs(<json> <level> <runs without spaces> <what>): the
# level's missingRuns, with its members in sorted order as CMake gives them.
function(expect_missing_runs json level expected what)
  string(JSON runs GET "${json}" datasets 0 levels ${level} missingRuns)
  string(REGEX REPLACE "[ \n]" "" runs "${runs}")
  if(NOT runs STREQUAL expected)
    fail("level ${level}: expected ${what} missing, got ${runs}")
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

# A report without the method it names, which is all that may differ
# between the methods: the "method" line and the levels the list method
# left to status queries in the text, the "method" members in JSON; and the
# strays, which only the list method counts.
function(without_method var text)
  string(REGEX REPLACE "\nmethod       (list|stat)\n" "\n" text "${text}")
  string(REGEX REPLACE "\n  levels? [-0-9, ]+ checked by stat: one directory per tile\n" "\n" text "${text}")
  string(REGEX REPLACE "\n  strays not counted: [^\n]*\n" "\n" text "${text}")
  string(REGEX REPLACE "\"method\": \"(list|stat)\"" "\"method\": \"\"" text "${text}")
  # The strays: the table's column (six characters wide, as the counts of
  # these trees are), its total, the list under the table and the count on
  # the last line; in JSON the counts, the paths and why not counted.
  set(cell "  [ 0-9?][ 0-9?][ 0-9?][ 0-9?][ 0-9?][0-9?]")
  if(text MATCHES "  orphans  strays  shared\n")
    string(REPLACE "  orphans  strays  shared\n" "  orphans  shared\n" text "${text}")
    string(REGEX REPLACE "(\n  total [^\n]*)${cell}\n" "\\1\n" text "${text}")
    # A level's row ends with its strays and shared cells. Lines doubled,
    # so that a match does not take the newline the next row starts at.
    string(REPLACE "\n" "\n\n" text "${text}")
    string(REGEX REPLACE "(\n +[0-9]+  [^\n]*)${cell}(${cell}\n)" "\\1\\2" text "${text}")
    string(REPLACE "\n\n" "\n" text "${text}")
  endif()
  string(REGEX REPLACE "\n  strays \\(files no tile names\\):\n(    level [^\n]*\n)+" "\n" text "${text}")
  string(REGEX REPLACE "; [0-9]+ strays?\n" "\n" text "${text}")
  string(REGEX REPLACE "\"strays\": (null|[0-9]+)" "\"strays\": 0" text "${text}")
  string(REGEX REPLACE "\"strayPaths\": \\[[^]]*\\]" "\"strayPaths\": []" text "${text}")
  string(REGEX REPLACE "\"straysNotCounted\": (null|\"[^\"]*\")" "\"straysNotCounted\": null" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Checks `record` as `user` with both methods, in one thread and in four
# (and more when given as ARGN), as text and as JSON: every report must be
# the same but for the method it names, and so must the exit code. The
# JSON report of the stat method in <var>, that of the list method in
# <var>_LIST, the exit code in RUN_CODE.
function(check_both var record user)
  set(reference "")
  foreach(method stat list)
    foreach(jobs 1 4 ${ARGN})
      foreach(format text json)
        set(options --method ${method} --jobs ${jobs})
        if(format STREQUAL "json")
          list(APPEND options --json)
        endif()
        run_check("${user}" check "${record}" ${options})
        without_method(report "${RUN_OUT}")
        if(NOT DEFINED first_${format})
          set(first_${format} "${report}")
          set(first_code "${RUN_CODE}")
        elseif(NOT RUN_CODE STREQUAL first_code)
          fail("exit code ${RUN_CODE}, but ${first_code} with --method stat --jobs 1")
        elseif(NOT report STREQUAL first_${format})
          fail("the report differs from that of --method stat --jobs 1:\n${first_${format}}")
        endif()
        if(format STREQUAL "json" AND jobs STREQUAL "1")
          set(json_${method} "${RUN_OUT}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${var} "${json_stat}" PARENT_SCOPE)
  set(${var}_LIST "${json_list}" PARENT_SCOPE)
  set(RUN_CODE "${RUN_CODE}" PARENT_SCOPE)
endfunction()

# The user that unprivileged cases run as, in <var>: nobody (65534) through
# setpriv when run as root, else the user running the test (""). Ends the
# test as skipped when root has no setpriv.
function(unprivileged_user var)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT uid STREQUAL "0")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message("SKIPPED: running as root without setpriv")
    return()
  endif()
  set(${var} 65534 PARENT_SCOPE)
endfunction()

# A scratch folder that any user can reach, in <var>: the build tree may
# lie where the unprivileged user cannot go. Removed by remove_scratch.
function(make_scratch var)
  set(base "$ENV{TMPDIR}")
  if(NOT base)
    set(base /tmp)
  endif()
  execute_process(COMMAND mktemp -d "${base}/krdbm-tiles-check-XXXXXX"
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cannot make a scratch folder under ${base}")
  endif()
  execute_process(COMMAND chmod 0755 "${folder}")
  set(${var} "${folder}" PARENT_SCOPE)
endfunction()

function(remove_scratch folder)
  execute_process(COMMAND chmod -R u+rwx "${folder}")
  file(REMOVE_RECURSE "${folder}")
endfunction()

# chmod(<mode> <path>...)
function(chmod mode)
  execute_process(COMMAND chmod ${mode} ${ARGN} RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "chmod ${mode} ${ARGN} failed")
  endif()
endfunction()

# expect_level_methods(<json> <method> <number of levels>)
function(expect_level_methods json method count)
  math(EXPR last "${count} - 1")
  foreach(level RANGE ${last})
    expect_json_count("${json}" "datasets;0;levels;${level};method" "${method}")
  endforeach()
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
  expect_missing_runs("${json}" 0 "[{\"column\":3,\"count\":1,\"row\":0},{\"column\":2,\"count\":2,\"row\":1}]"
    "(3, 0), (2, 1) and (3, 1)")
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

elseif(CASE STREQUAL "check_directory_per_tile")
  # One directory per tile: the list method leaves the tiles to status
  # queries and learns from each row's directory which tile directories
  # exist. Level 0, 4 x 3 tiles:
  #   row 0: (0, 0) there; (1, 0) an empty directory; (2, 0) a file where
  #          its directory would be; (3, 0) only in the search directory;
  #   row 1: no directory at all;
  #   row 2: (0, 2) a directory named like the tile; (1, 2) there;
  #          (2, 2) a broken link where its directory would be; (3, 2) a
  #          link to the directory of (0, 0).
  # Level 1, 1 x 3 tiles (lines of one tile): (0, 0) and (0, 2) there.
  set(root "${WORK_DIR}/tiles/root")
  set(search "${WORK_DIR}/tiles/search")
  file(WRITE "${root}/L0/0/0/t.dds" "")
  file(MAKE_DIRECTORY "${root}/L0/0/1")
  file(WRITE "${root}/L0/0/2" "")
  file(WRITE "${search}/L0/0/3/t.dds" "")
  file(MAKE_DIRECTORY "${root}/L0/2/0/t.dds")
  file(WRITE "${root}/L0/2/1/t.dds" "")
  file(CREATE_LINK "nowhere" "${root}/L0/2/2" SYMBOLIC)
  file(CREATE_LINK "../0/0" "${root}/L0/2/3" SYMBOLIC)
  file(WRITE "${root}/L1/0/0/t.dds" "")
  file(WRITE "${root}/L1/2/0/t.dds" "")
  write_record(record tiles.json "${root}" "${search}" "L$(LEVEL)/$(ROW)/$(COL)/t.$(FILEFORMAT)"
    "{\"name\": \"a\", \"columns\": 4, \"rows\": 3}, {\"name\": \"b\", \"columns\": 1, \"rows\": 3}")
  check_both(json "${record}" "")
  expect_code(1)
  expect_json_count("${json}" "datasets;0;levels;0;found" 5)
  expect_json_count("${json}" "datasets;0;levels;1;found" 2)
  expect_missing_runs("${json}" 0
    "[{\"column\":1,\"count\":2,\"row\":0},{\"column\":0,\"count\":4,\"row\":1},{\"column\":2,\"count\":1,\"row\":2}]"
    "(1, 0), (2, 0), row 1 and (2, 2)")
  # The report names the method each level was checked by.
  expect_json_count("${json}" "method" "stat")
  expect_level_methods("${json}" stat 2)
  expect_json_count("${json_LIST}" "method" "list")
  expect_level_methods("${json_LIST}" stat 2)
  run_check("" check "${record}")
  expect_match(OUT "\nmethod       list\n" "the method asked for")
  expect_match(OUT "\n  levels 0-1 checked by stat: one directory per tile\n" "the levels checked by stat")
  run_check("" check "${record}" --method stat)
  expect_match(OUT "\nmethod       stat\n" "the method asked for")
  if(RUN_OUT MATCHES "checked by stat")
    fail("no level named apart when stat was asked for")
  endif()

elseif(CASE STREQUAL "check_directory_per_tile_calls")
  # What the list method asks the file system for on one directory per
  # tile, counted with strace (no timing): it used to open each tile's
  # directory, now it reads each row's directory once. 64 x 32 tiles whose
  # directories do not exist, and 16 x 8 tiles that are all there.
  find_program(STRACE strace)
  if(NOT STRACE)
    message("SKIPPED: strace is not installed")
    return()
  endif()
  execute_process(COMMAND "${STRACE}" -qq -o /dev/null true RESULT_VARIABLE traced)
  if(NOT traced EQUAL 0)
    message("SKIPPED: strace cannot trace here")
    return()
  endif()
  # count_calls(<var> <root> <method> <record>): the file system calls on
  # paths below `root`, and in <var>_DIRECTORIES the directories opened.
  function(count_calls var root method record)
    set(log "${WORK_DIR}/${method}.strace")
    execute_process(COMMAND "${STRACE}" -f -qq -o "${log}"
      -e trace=open,openat,stat,lstat,newfstatat,statx,access,faccessat,faccessat2
      "${TILES}" check "${record}" --method ${method} --jobs 4
      OUTPUT_QUIET ERROR_QUIET)
    file(STRINGS "${log}" lines)
    set(calls 0)
    set(directories 0)
    foreach(line IN LISTS lines)
      string(FIND "${line}" "\"${root}/" at)
      if(at EQUAL -1)
        continue()
      endif()
      math(EXPR calls "${calls} + 1")
      if(line MATCHES "O_DIRECTORY")
        math(EXPR directories "${directories} + 1")
      endif()
    endforeach()
    set(${var} ${calls} PARENT_SCOPE)
    set(${var}_DIRECTORIES ${directories} PARENT_SCOPE)
  endfunction()
  set(PATTERN "$(ROW)/$(COL)/t.$(FILEFORMAT)")
  set(none "${WORK_DIR}/none")
  file(MAKE_DIRECTORY "${none}")
  write_record(record none.json "${none}" "" "${PATTERN}" "{\"name\": \"0\", \"columns\": 64, \"rows\": 32}")
  count_calls(stat_calls "${none}" stat "${record}")
  count_calls(list_calls "${none}" list "${record}")
  set(RUN_COMMAND "krdbm-tiles check ${record}")
  if(stat_calls LESS 2048)
    fail("expected a status query per tile with --method stat, counted ${stat_calls}")
  endif()
  # The row's directory, whose failed open answers for its 64 tiles.
  if(list_calls GREATER 40)
    fail("expected about one call per row of 64 tiles with --method list, counted ${list_calls}")
  endif()

  set(full "${WORK_DIR}/full")
  foreach(row RANGE 7)
    foreach(column RANGE 15)
      file(WRITE "${full}/${row}/${column}/t.dds" "")
    endforeach()
  endforeach()
  write_record(record full.json "${full}" "" "${PATTERN}" "{\"name\": \"0\", \"columns\": 16, \"rows\": 8}")
  count_calls(list_calls "${full}" list "${record}")
  set(RUN_COMMAND "krdbm-tiles check ${record}")
  # One query per tile and one read per row; no tile's directory is read.
  if(list_calls_DIRECTORIES GREATER 8 OR list_calls GREATER 150)
    fail("expected 8 directories read and 128 queries with --method list, counted ${list_calls_DIRECTORIES} and ${list_calls} calls")
  endif()

elseif(CASE STREQUAL "check_permissions")
  # One answer under both methods for each way a directory can refuse, as
  # the status query gives it. Each row is a level of 2 x 1 tiles: a mode,
  # whether tile (0, 0) is there, and what tiles (0, 0) and (1, 0) come to
  # where that mode is on the directory that holds both. The user is not
  # the owner, so the last digit is the one that counts.
  unprivileged_user(user)
  set(rows
    "0755 tile found missing"     # read and searched
    "0111 tile found missing"     # searched, not read: looked up one by one
    "0555 tile found missing"
    "0444 tile refused refused"   # read, not searched: every lookup refused
    "0444 empty refused refused"  # the same, though it lists no name
    "0000 tile refused refused"
    "0711 empty missing missing")
  make_scratch(scratch)
  set(WORK_DIR "${scratch}")
  run_check("${user}" --version)
  if(NOT RUN_CODE EQUAL 0)
    remove_scratch("${scratch}")
    message("SKIPPED: ${TILES} cannot be run as user ${user}")
    return()
  endif()
  # The layouts: one directory per level (the mode on it); one directory
  # per tile, the mode on the row's directory that holds the tiles'
  # (lines share it); and the mode on the directory of tile (0, 0) alone,
  # where tile (1, 0) has no directory and is missing.
  foreach(layout level row tile)
    if(layout STREQUAL "level")
      set(pattern "L$(LEVEL)/t$(COL).dds")
    else()
      set(pattern "L$(LEVEL)/$(ROW)/$(COL)/t.dds")
    endif()
    set(root "${scratch}/${layout}")
    set(levels "")
    set(comma "")
    set(expected "")
    set(level 0)
    foreach(row IN LISTS rows)
      string(REPLACE " " ";" row "${row}")
      list(GET row 0 mode)
      list(GET row 1 content)
      list(GET row 2 first)
      list(GET row 3 second)
      if(layout STREQUAL "level")
        set(folder "${root}/L${level}")
        set(tile "${folder}/t0.dds")
      elseif(layout STREQUAL "row")
        set(folder "${root}/L${level}/0")
        set(tile "${folder}/0/t.dds")
      else()
        set(folder "${root}/L${level}/0/0")
        set(tile "${folder}/t.dds")
        set(second missing)
      endif()
      file(MAKE_DIRECTORY "${folder}")
      if(content STREQUAL "tile")
        file(WRITE "${tile}" "")
      endif()
      list(APPEND chmods "${mode}|${folder}")
      string(APPEND levels "${comma}{\"name\": \"${level}\", \"columns\": 2, \"rows\": 1}")
      set(comma ", ")
      list(APPEND expected "${level}|${first}|${second}")
      math(EXPR level "${level} + 1")
    endforeach()
    execute_process(COMMAND chmod -R a+rX "${root}")
    write_record(record ${layout}.json "${root}" "" "${pattern}" "${levels}")
    foreach(change IN LISTS chmods)
      string(REPLACE "|" ";" change "${change}")
      list(GET change 0 mode)
      list(GET change 1 folder)
      chmod(${mode} "${folder}")
    endforeach()
    set(chmods "")
    check_both(json "${record}" "${user}" 16)
    foreach(level_states IN LISTS expected)
      string(REPLACE "|" ";" level_states "${level_states}")
      list(GET level_states 0 level)
      set(counts_found 0)
      set(counts_missing 0)
      set(counts_refused 0)
      foreach(state IN LISTS level_states)
        if(state MATCHES "^(found|missing|refused)$")
          math(EXPR counts_${state} "${counts_${state}} + 1")
        endif()
      endforeach()
      set(RUN_COMMAND "krdbm-tiles check ${record} (${layout} layout, level ${level})")
      expect_json_count("${json}" "datasets;0;levels;${level};found" ${counts_found})
      expect_json_count("${json}" "datasets;0;levels;${level};missing" ${counts_missing})
      expect_json_count("${json}" "datasets;0;levels;${level};notAccessible" ${counts_refused})
    endforeach()
    list(LENGTH rows count)
    if(layout STREQUAL "level")
      expect_level_methods("${json_LIST}" list ${count})
    else()
      expect_level_methods("${json_LIST}" stat ${count})
    endif()
  endforeach()
  remove_scratch("${scratch}")

elseif(CASE STREQUAL "check_hostile_tree")
  # Every kind of entry named like a tile, in directories of every mode,
  # beside names no pattern builds (a newline, bytes that are not UTF-8):
  # the reports must agree, text and JSON, for both methods and any number
  # of threads, as root and as an unprivileged user.
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  make_scratch(scratch)
  set(WORK_DIR "${scratch}")
  set(root "${scratch}/tree")
  set(flat "${root}/L0")
  file(MAKE_DIRECTORY "${flat}")
  # Level 0, 8 x 2 tiles in one directory.
  file(WRITE "${flat}/R0 C0.dds" "")
  file(WRITE "${flat}/target" "")
  file(CREATE_LINK "target" "${flat}/R0 C1.dds" SYMBOLIC)
  file(CREATE_LINK "nowhere" "${flat}/R0 C2.dds" SYMBOLIC)
  file(CREATE_LINK "R0 C3.dds" "${flat}/loop" SYMBOLIC)
  file(CREATE_LINK "loop" "${flat}/R0 C3.dds" SYMBOLIC)
  file(MAKE_DIRECTORY "${flat}/R0 C4.dds")
  execute_process(COMMAND mkfifo "${flat}/R0 C5.dds")
  find_program(PYTHON NAMES python3)
  if(PYTHON)
    execute_process(COMMAND ${PYTHON} -c "import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"
      "${flat}/R0 C6.dds")
  endif()
  if(uid STREQUAL "0")
    # A device node of the test's own, never a system one.
    execute_process(COMMAND mknod "${flat}/R0 C7.dds" c 1 3)
  endif()
  file(WRITE "${flat}/R1 C0.dds" "")
  chmod(0000 "${flat}/R1 C0.dds")
  execute_process(COMMAND sh -c "name=$(printf 'R1 C1.dds\\n.'); : > \"\${name%.}\"; : > \"$(printf 'R1 C2.dds\\377')\"; mkdir \"$(printf '\\377\\376')\""
    WORKING_DIRECTORY "${flat}")
  file(MAKE_DIRECTORY "${root}/folder")
  file(CREATE_LINK "../folder" "${flat}/R1 C3.dds" SYMBOLIC)
  file(CREATE_LINK "R1 C3.dds" "${flat}/R1 C4.dds" SYMBOLIC)
  file(MAKE_DIRECTORY "${root}/closed")
  file(CREATE_LINK "../closed" "${flat}/R1 C5.dds" SYMBOLIC)
  file(WRITE "${flat}/R1 C7.dds" "")
  # Levels 1 to 9, 2 x 1 tiles: tile (0, 0) in a directory of each mode;
  # levels 10 to 18 the same directories empty.
  set(modes 0000 0100 0111 0311 0444 0555 0644 0700 0711)
  set(levels "{\"name\": \"0\", \"columns\": 8, \"rows\": 2}")
  foreach(level RANGE 1 18)
    if(level LESS 10)
      file(WRITE "${root}/L${level}/R0 C0.dds" "")
    else()
      file(MAKE_DIRECTORY "${root}/L${level}")
    endif()
    string(APPEND levels ", {\"name\": \"${level}\", \"columns\": 2, \"rows\": 1}")
  endforeach()
  write_record(flat_record flat.json "${root}" "" "L$(LEVEL)/R$(ROW) C$(COL).$(FILEFORMAT)" "${levels}")
  # One directory per tile: levels 0 to 8, 2 x 2 tiles, the directory of
  # row 0 of each mode; in row 1, tile (0, 1)'s directory of each mode, and
  # (1, 1)'s place held by a FIFO, a link loop or a broken link in turn.
  set(levels "")
  set(comma "")
  set(level 0)
  foreach(mode IN LISTS modes)
    file(WRITE "${root}/P${level}/0/0/t.dds" "")
    file(WRITE "${root}/P${level}/1/0/t.dds" "")
    math(EXPR kind "${level} % 3")
    if(kind EQUAL 0)
      execute_process(COMMAND mkfifo "${root}/P${level}/1/1")
    elseif(kind EQUAL 1)
      file(CREATE_LINK "1" "${root}/P${level}/1/1" SYMBOLIC)
    else()
      file(CREATE_LINK "nowhere" "${root}/P${level}/1/1" SYMBOLIC)
    endif()
    string(APPEND levels "${comma}{\"name\": \"${level}\", \"columns\": 2, \"rows\": 2}")
    set(comma ", ")
    math(EXPR level "${level} + 1")
  endforeach()
  write_record(tile_record tiles.json "${root}" "" "P$(LEVEL)/$(ROW)/$(COL)/t.$(FILEFORMAT)" "${levels}")
  execute_process(COMMAND chmod -R a+rX "${root}")
  chmod(0000 "${root}/closed" "${flat}/R1 C0.dds")
  set(level 1)
  foreach(mode IN LISTS modes)
    math(EXPR before "${level} - 1")
    math(EXPR empty "${level} + 9")
    chmod(${mode} "${root}/L${level}" "${root}/L${empty}" "${root}/P${before}/1/0" "${root}/P${before}/0")
    math(EXPR level "${level} + 1")
  endforeach()

  set(users "")
  unprivileged_user(user)
  if(user OR NOT uid STREQUAL "0")
    set(WORK_DIR "${scratch}")
    run_check("${user}" --version)
    if(RUN_CODE EQUAL 0)
      list(APPEND users "${user}")
    endif()
  endif()
  if(uid STREQUAL "0")
    list(APPEND users root)
  endif()
  foreach(who IN LISTS users)
    if(who STREQUAL "root")
      set(who "")
    endif()
    foreach(record "${flat_record}" "${tile_record}")
      check_both(json "${record}" "${who}" 16)
      expect_code(1)
      string(JSON refused GET "${json}" notAccessible)
      if(uid STREQUAL "0" AND NOT who AND NOT refused EQUAL 0)
        fail("root is refused nothing, yet ${refused} tiles are not accessible")
      elseif((who OR NOT uid STREQUAL "0") AND refused EQUAL 0)
        fail("an unprivileged user is refused some tiles")
      endif()
    endforeach()
  endforeach()
  remove_scratch("${scratch}")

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
