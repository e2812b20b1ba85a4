# Helpers of the package test scripts (RunConsumer.cmake, RunArchive.cmake).

# run(<command>...): runs the command; any exit code but 0 fails the test.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

# make_package(<generator> <dir> <file glob> <variable>): cpack makes the
# build's package of that generator into <dir>; the one file it made that
# matches the glob is left in <variable>.
function(make_package generator dir glob variable)
  run("${CPACK}" -G ${generator} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${dir}")
  file(GLOB made "${dir}/${glob}")
  list(LENGTH made count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G ${generator} made no single ${glob} in ${dir}")
  endif()
  set(${variable} "${made}" PARENT_SCOPE)
endfunction()

# check_tree(<dir> <foreign regex> <file>...): <dir> holds every file named,
# and no file whose path matches the regex (files of the tests or the build).
function(check_tree dir foreign_regex)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${dir}/${file}")
      message(FATAL_ERROR "${dir} lacks ${file}")
    endif()
  endforeach()
  file(GLOB_RECURSE contents RELATIVE "${dir}" "${dir}/*")
  set(foreign "")
  foreach(file IN LISTS contents)
    if(file MATCHES "${foreign_regex}")
      list(APPEND foreign "${file}")
    endif()
  endforeach()
  if(foreign)
    list(JOIN foreign "\n  " foreign)
    message(FATAL_ERROR "${dir} holds files that are not the package's:\n  ${foreign}")
  endif()
endfunction()
