# The zip archive of a Windows build, as a user meets it: made by cpack,
# unpacked, and krdbm-tiles.exe run from the unpacked tree under Wine, where
# it finds krdbm.dll and the host DLLs beside itself.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()
string(REPLACE ";" "|" archive_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_test(NAME package_zip
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/zip
    -DCPACK=${CMAKE_CPACK_COMMAND}
    -DEMULATOR=${archive_emulator}
    -DWINDRES=${CMAKE_RC_COMPILER}
    -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/RunArchive.cmake)
if(KRDBM_TEST_FIXTURES)
  set_tests_properties(package_zip PROPERTIES FIXTURES_REQUIRED "${KRDBM_TEST_FIXTURES}")
endif()
