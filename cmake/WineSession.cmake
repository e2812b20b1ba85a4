# One Wine session for a test run of the Windows build: every Wine process
# of the run shares one prefix, one temporary folder (where the server's
# socket lives) and one server.
#
# Included by CTest before it reads the test lists (see KrdbmWine.cmake), so
# the environment reaches the GoogleTest discovery as well as the tests, or
# run as a script:
#   cmake -DWINE_SESSION_DIR=<dir> -DWINE_LOADER=<wine64> -DWINE_SERVER=<wineserver64>
#         -DWINE_SESSION_ACTION=start|stop -P WineSession.cmake
#
# start: the server is launched detached, all its streams on a log file, so
#        no Wine process ever holds CTest's output pipes (CTest waits for a
#        test's pipes to close, not only for the test to exit). It outlives
#        its last client by WINE_SESSION_IDLE seconds (default 60), so a run
#        that never reaches `stop` (ctest -N) does not leave it behind for long.
# stop:  kills the server and its helper processes and waits until they are gone.

cmake_minimum_required(VERSION 3.25)

foreach(var WINE_SESSION_DIR WINE_LOADER WINE_SERVER WINE_SESSION_ACTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WineSession.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED WINE_SESSION_IDLE)
  set(WINE_SESSION_IDLE 60)
endif()

set(ENV{WINEPREFIX} "${WINE_SESSION_DIR}/prefix")
set(ENV{TMPDIR} "${WINE_SESSION_DIR}/tmp")
set(ENV{WINEDEBUG} "-all")
# No Mono or Gecko installers, no desktop menu entries.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=;winemenubuilder.exe=d")

if(WINE_SESSION_ACTION STREQUAL "start")
  file(MAKE_DIRECTORY "${WINE_SESSION_DIR}/prefix" "${WINE_SESSION_DIR}/tmp")
  # Fails harmlessly when the session's server is already up.
  set(_wine_log "${WINE_SESSION_DIR}/server.log")
  execute_process(
    COMMAND "${WINE_SERVER}" -p${WINE_SESSION_IDLE}
    INPUT_FILE /dev/null OUTPUT_FILE "${_wine_log}" ERROR_FILE "${_wine_log}")
  # Creates or updates the prefix and starts the helper processes under the
  # detached server, so the tests start none of their own.
  set(_wine_log "${WINE_SESSION_DIR}/wineboot.log")
  execute_process(
    COMMAND "${WINE_LOADER}" wineboot --init
    INPUT_FILE /dev/null OUTPUT_FILE "${_wine_log}" ERROR_FILE "${_wine_log}"
    RESULT_VARIABLE _wine_result)
  if(NOT _wine_result EQUAL 0)
    # The fixture's setup test fails; while CTest reads its lists, a warning.
    if(CMAKE_SCRIPT_MODE_FILE)
      set(_wine_severity FATAL_ERROR)
    else()
      set(_wine_severity WARNING)
    endif()
    message(${_wine_severity} "wineboot failed (${_wine_result}); see ${_wine_log}")
  endif()
elseif(WINE_SESSION_ACTION STREQUAL "stop")
  execute_process(COMMAND "${WINE_SERVER}" -k
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${WINE_SERVER}" -w
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "WineSession.cmake: unknown action '${WINE_SESSION_ACTION}'")
endif()
