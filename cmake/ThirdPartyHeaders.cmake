# Header-only dependencies, staged into the build tree.
#
# The MinGW cross toolchain searches only its own sysroot, so Debian's
# headers under /usr/include are not visible to a Windows build, and adding
# /usr/include to a MinGW compile would mix in the Linux C library's headers.
# Copying the one header tree each dependency needs into the build tree and
# offering it through an INTERFACE target works the same for every build.
#
#   krdbm_nlohmann_json  nlohmann/json.hpp  (Debian: nlohmann-json3-dev)
#   krdbm_cli11          CLI/CLI.hpp        (Debian: libcli11-dev)
include_guard(GLOBAL)

set(KRDBM_THIRD_PARTY_INCLUDE_DIR "${CMAKE_BINARY_DIR}/third_party/include")

# krdbm_stage_headers(<target> <folder> <probe header> <package> <cache var>)
# Copies <folder> from the directory in <cache var> (/usr/include unless set)
# into the staging directory and makes <target> point at it.
function(krdbm_stage_headers target folder probe package cache_var)
  set(${cache_var} "/usr/include" CACHE PATH
    "Directory holding ${folder}/ (from the Debian package ${package})")
  set(source_dir "${${cache_var}}")
  if(NOT EXISTS "${source_dir}/${folder}/${probe}")
    message(FATAL_ERROR
      "${folder}/${probe} not found under ${source_dir}. "
      "Install it with: apt-get install ${package} "
      "(or set ${cache_var} to the directory that holds ${folder}/).")
  endif()
  file(COPY "${source_dir}/${folder}" DESTINATION "${KRDBM_THIRD_PARTY_INCLUDE_DIR}")
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE
    $<BUILD_INTERFACE:${KRDBM_THIRD_PARTY_INCLUDE_DIR}>)
endfunction()

krdbm_stage_headers(krdbm_nlohmann_json nlohmann json.hpp nlohmann-json3-dev
  KRDBM_NLOHMANN_JSON_INCLUDE_DIR)
krdbm_stage_headers(krdbm_cli11 CLI CLI.hpp libcli11-dev KRDBM_CLI11_INCLUDE_DIR)
