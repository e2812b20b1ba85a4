# krdbm_add_xmllite()
# The target krdbm::xmllite: the import library of xmllite.dll (XmlLite, the
# XML reader that comes with Windows) for a MinGW-w64 build, the toolchain's
# own libxmllite.a where it has one, or else one made at build time by
# dlltool from xmllite-<processor>.def here. MinGW-w64 ships XmlLite's
# header, xmllite.h, but (Debian 12) not its import library.
function(krdbm_add_xmllite)
  if(TARGET krdbm::xmllite)
    return()
  endif()
  add_library(krdbm_xmllite INTERFACE)
  add_library(krdbm::xmllite ALIAS krdbm_xmllite)
  find_library(KRDBM_XMLLITE_LIBRARY xmllite)
  if(KRDBM_XMLLITE_LIBRARY)
    target_link_libraries(krdbm_xmllite INTERFACE "${KRDBM_XMLLITE_LIBRARY}")
    return()
  endif()

  # On i686 the entry is __stdcall, CreateXmlReader@12 to the linker: the
  # library maps that name to the DLL's plain one (--kill-at).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(def "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xmllite-i686.def")
    set(machine i386)
    set(options --kill-at)
  else()
    set(def "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xmllite-x86_64.def")
    set(machine i386:x86-64)
    set(options)
  endif()
  if(NOT CMAKE_DLLTOOL)
    find_program(CMAKE_DLLTOOL NAMES ${CMAKE_CXX_COMPILER_TARGET}-dlltool dlltool REQUIRED)
  endif()
  set(library "${CMAKE_BINARY_DIR}/import-libraries/libxmllite.a")
  add_custom_command(OUTPUT "${library}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/import-libraries"
    COMMAND ${CMAKE_DLLTOOL} -m ${machine} ${options} -d "${def}" -l "${library}"
    DEPENDS "${def}"
    COMMENT "Making the import library of xmllite.dll"
    VERBATIM)
  add_custom_target(krdbm_xmllite_import DEPENDS "${library}")
  target_link_libraries(krdbm_xmllite INTERFACE "${library}")
  # Made before anything that links it.
  add_dependencies(krdbm_xmllite krdbm_xmllite_import)
endfunction()
