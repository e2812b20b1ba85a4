# Tests of a Windows build run under Wine (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR). Include from the directory that holds the
# test subdirectories, before adding them.
#
# Sets KRDBM_TEST_FIXTURES to the CTest fixture every Wine-run test must
# require (empty when the tests run natively).
#
# CTest reads a directory's TEST_INCLUDE_FILES before its subdirectories, and
# GoogleTest's test-time discovery runs while CTest reads those lists, before
# any test, fixtures included. So the session's environment and server come
# from an include file of this directory; the fixture's setup test makes sure
# of the server again and its cleanup test stops it.

set(KRDBM_TEST_FIXTURES "")
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR))
  return()
endif()

list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _krdbm_wine_loader)
get_filename_component(_krdbm_wine_dir "${_krdbm_wine_loader}" DIRECTORY)
# The server of the loader's own kind: "wine64" runs 64-bit programs, "wine"
# 32-bit ones. Each build folder has its own prefix (a prefix made by one
# kind of loader does not serve the other), so a 64-bit and a 32-bit run
# never share a prefix or a server.
if(_krdbm_wine_loader MATCHES "64$")
  set(_krdbm_wineserver_names wineserver64 wineserver)
else()
  set(_krdbm_wineserver_names wineserver32 wineserver)
endif()
find_program(KRDBM_WINESERVER NAMES ${_krdbm_wineserver_names}
  HINTS "${_krdbm_wine_dir}" NO_CACHE REQUIRED)

set(KRDBM_WINE_SESSION_DIR "${CMAKE_BINARY_DIR}/wine" CACHE PATH
  "Wine prefix, temporary folder and log of the test runs")
set(_krdbm_wine_script "${CMAKE_CURRENT_LIST_DIR}/WineSession.cmake")
set(_krdbm_wine_args
  -DWINE_SESSION_DIR=${KRDBM_WINE_SESSION_DIR}
  -DWINE_LOADER=${_krdbm_wine_loader}
  -DWINE_SERVER=${KRDBM_WINESERVER})

set(_krdbm_wine_include "${CMAKE_CURRENT_BINARY_DIR}/wine_session_start.cmake")
file(CONFIGURE OUTPUT "${_krdbm_wine_include}" @ONLY CONTENT [[
set(WINE_SESSION_DIR "@KRDBM_WINE_SESSION_DIR@")
set(WINE_LOADER "@_krdbm_wine_loader@")
set(WINE_SERVER "@KRDBM_WINESERVER@")
set(WINE_SESSION_ACTION start)
include("@_krdbm_wine_script@")
]])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_krdbm_wine_include}")

add_test(NAME wine_session_start
  COMMAND ${CMAKE_COMMAND} ${_krdbm_wine_args} -DWINE_SESSION_ACTION=start
          -P ${_krdbm_wine_script})
add_test(NAME wine_session_stop
  COMMAND ${CMAKE_COMMAND} ${_krdbm_wine_args} -DWINE_SESSION_ACTION=stop
          -P ${_krdbm_wine_script})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

set(KRDBM_TEST_FIXTURES wine)
