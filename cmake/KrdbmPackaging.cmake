# Packages of an install tree, made by "cpack" in a build folder (written to
# <build>/packages/):
#
#   Linux    krdbm_<version>_<arch>.deb, installing under /usr, its
#            dependencies found by dpkg-shlibdeps;
#   Windows  krdbm-<version>-win64.zip (win32 for a 32-bit build): the
#            install tree in one folder of that name; the MSVC-ABI builds'
#            are krdbm-<version>-win64-msvc.zip and -win32-msvc.zip.
#
# The version is the project's. Include after every install rule.
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME krdbm)
set(CPACK_PACKAGE_VENDOR "krdbm developers")
set(KRDBM_PACKAGE_MAINTAINER "krdbm developers <krdbm@example.org>" CACHE STRING
  "The maintainer named by the Debian package")
set(CPACK_PACKAGE_CONTACT "${KRDBM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile database manager module for a host simulation runtime")
# Lines of the Debian description stay under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "krdbm is a plug-in module that keeps tile databases for a host simulation"
  "runtime: it registers its classes with the host's class-type registry,"
  "keeps databases of datasets and turns a tile address (level, column, row)"
  "into the path of an existing tile file."
  "."
  "The package holds the module library, stand-ins of the host libraries it"
  "links, their headers, a CMake package and a pkg-config file, and"
  "krdbm-tiles, a host program that checks tile databases described by a"
  "record file.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
# Installed binaries carry no debug information (Debian policy, and a
# smaller archive).
set(CPACK_STRIP_FILES ON)
# Read by cpack for each generator.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/KrdbmPackagingGenerator.cmake")

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  if(KRDBM_MSVC_ABI)
    # For hosts built with Microsoft's compiler: a name of its own, so that
    # it is never taken for the MinGW (g++ ABI) archive.
    string(APPEND CPACK_SYSTEM_NAME -msvc)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "krdbm-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The module's library, for dpkg-shlibdeps of the packages that will
  # depend on it: its shlibs file, and its symbols file made by
  # dpkg-gensymbols from the library as built (every symbol of this first
  # release at its version). The host libraries are private to the package
  # and in neither. cpack would list them all in a shlibs file of its own.
  set(control_dir "${PROJECT_BINARY_DIR}/package/control")
  file(WRITE "${control_dir}/shlibs"
    "libkrdbm ${PROJECT_VERSION_MAJOR} krdbm (>= ${PROJECT_VERSION})\n")
  find_program(KRDBM_DPKG_GENSYMBOLS dpkg-gensymbols REQUIRED)
  find_program(KRDBM_SED sed REQUIRED)
  add_custom_command(OUTPUT "${control_dir}/symbols"
    COMMAND "${KRDBM_DPKG_GENSYMBOLS}" -q -pkrdbm -v${PROJECT_VERSION}
      "-e$<TARGET_FILE:krdbm>" "-O${control_dir}/symbols"
    # The package a build of a dependent package needs, so that its
    # dependency can be made stricter when it uses a newer symbol.
    COMMAND "${KRDBM_SED}" -i "1a * Build-Depends-Package: krdbm" "${control_dir}/symbols"
    DEPENDS krdbm
    WORKING_DIRECTORY "${control_dir}"
    COMMENT "Listing the module's symbols for the Debian package")
  add_custom_target(krdbm_package_symbols ALL DEPENDS "${control_dir}/symbols")
  # ldconfig runs through its trigger (cpack's own maintainer scripts call
  # it too, which is harmless).
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_LIST_DIR}/debian/triggers"
    "${control_dir}/shlibs"
    "${control_dir}/symbols")
  # The ELF files of the Debian package without the compiler's .comment
  # section, as Debian's dh_strip leaves them: after the last install rule,
  # when cpack fills the package.
  find_program(KRDBM_OBJCOPY NAMES objcopy REQUIRED)
  install(CODE "
    if(\"\$ENV{KRDBM_PACKAGE_GENERATOR}\" STREQUAL \"DEB\")
      foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        # cpack installs under DESTDIR; the list names the files without it.
        set(file \"\$ENV{DESTDIR}\${installed}\")
        if(NOT IS_SYMLINK \"\${file}\" AND EXISTS \"\${file}\")
          file(READ \"\${file}\" magic LIMIT 4 HEX)
          if(magic STREQUAL \"7f454c46\")
            execute_process(COMMAND \"${KRDBM_OBJCOPY}\" --remove-section=.comment \"\${file}\"
              RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
              message(FATAL_ERROR \"objcopy --remove-section=.comment \${file} failed\")
            endif()
          endif()
        endif()
      endforeach()
    endif()")

  # Debian's copyright file and the package's changelog, in Debian's formats.
  set(doc_dir "${PROJECT_BINARY_DIR}/package/doc")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/copyright" "${doc_dir}/copyright" COPYONLY)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in" "${doc_dir}/changelog" @ONLY)
  find_program(KRDBM_GZIP gzip REQUIRED)
  # gzip -n: no name and time stamp, so the package is reproducible.
  add_custom_command(OUTPUT "${doc_dir}/changelog.gz"
    COMMAND "${KRDBM_GZIP}" -9nkf "${doc_dir}/changelog"
    DEPENDS "${doc_dir}/changelog"
    COMMENT "Compressing the Debian changelog")
  add_custom_target(krdbm_package_docs ALL DEPENDS "${doc_dir}/changelog.gz")
  install(FILES "${doc_dir}/copyright" "${doc_dir}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME krdbm)
endif()

# The notices of the components of other projects built into the binaries:
# Debian's copyright file, in every package.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/debian/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
  RENAME THIRD-PARTY-NOTICES)

# The bundled example, to try the program on, in every package:
# share/krdbm/examples/terrain (/usr/share/... in the Debian package, where
# krdbm-tiles(1) names it). Its record finds its tiles relative to itself.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/terrain"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/krdbm/examples")

# The documentation, its links intact: README.md beside docs/.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/" DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs"
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")

include(CPack)
