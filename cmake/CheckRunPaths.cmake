# Checks that no run path of the given ELF files has an empty element (the
# loader reads one as the working folder, so a library or program would load
# whatever lies there under the name of one of its libraries):
#   cmake -DREADELF=<readelf> -DFILES=<a,b,...> -P CheckRunPaths.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var READELF FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckRunPaths.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" FILES "${FILES}")

set(failures "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND "${READELF}" -d "${file}" RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "'${READELF} -d ${file}' failed (${result}): ${error}")
  endif()
  string(REGEX MATCHALL "Library (runpath|rpath): \\[[^]\n]*\\]" entries "${output}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^Library (runpath|rpath): \\[(.*)\\]$" "\\2" path "${entry}")
    # ":" at either end or twice in a row is an empty element.
    if(path STREQUAL "" OR path MATCHES "^:|::|:$")
      string(APPEND failures "  ${file}: empty element in run path \"${path}\"\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Run paths with an empty element:\n${failures}")
endif()
list(LENGTH FILES count)
message(STATUS "${count} files: no empty element in their run paths")
