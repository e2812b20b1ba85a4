# Checks what a built module library shows the host:
#   cmake -DLIBRARY=<file> -DENTRY=<name> -DCLASSES=<a,b,...> -DPLATFORM=elf|pe
#         [-DNM=<nm>] [-DOBJDUMP=<objdump>] [-DHOST_LIBRARIES=<a.dll,b.dll,...>]
#         [-DSANITIZED=ON] [-DPE_FORMAT=pei-i386|pei-x86-64] [-DPE_KIND=PE32|PE32+]
#         [-DABI=itanium|msvc] [-DREQUIRED=<name,...>] -P CheckExports.cmake
#
# elf: `nm -D --defined-only` lists the entry function under its plain name,
#      and every other exported symbol belongs to one of CLASSES (a member,
#      vtable, typeinfo or thunk) or to the standard library (weak template
#      instantiations that hidden visibility cannot hide); `nm` finds no
#      static initialiser (_GLOBAL__sub_I_) in the library.
# pe:  `objdump -p` lists the entry function undecorated in the export table,
#      every export passes the same test, and the library imports no DLL but
#      KERNEL32, msvcrt and HOST_LIBRARIES (paths). A DLL that takes a host
#      class's typeinfo (dynamic_cast) gets its own exported copy from MinGW;
#      typeinfo that a host library exports too is accepted.
# PE_FORMAT: the image kind `objdump -f` must report, so a 32-bit build's
#      check fails on a 64-bit DLL and the other way round.
# PE_KIND: the optional header's magic that `objdump -p` must report (PE32
#      or PE32+); read by GNU's and LLVM's objdump alike.
# ABI: the C++ name mangling of the exports, Itanium (g++, the default) or
#      Microsoft's (msvc: the MSVC-ABI build, checked with llvm-objdump, whose
#      export table this script reads too; the C runtime DLLs, ucrtbase and
#      msvcrt, and ntdll (the 32-bit stack probe) are the allowed imports
#      besides KERNEL32).
# REQUIRED: names that must be in the export table, as they are spelt there.
# SANITIZED: typeinfo of function types is accepted too; clang's function
# sanitizer emits it, with default visibility, for every function it checks.

cmake_minimum_required(VERSION 3.25)

foreach(var LIBRARY ENTRY CLASSES PLATFORM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckExports.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" CLASSES "${CLASSES}")

set(_failures "")
macro(_fail text)
  string(APPEND _failures "  ${text}\n")
endmacro()

function(_run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "'${command}' failed (${result}): ${error}")
  endif()
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" output "${output}")
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The (Itanium-mangled) symbols of one of CLASSES or of namespace std /
# __gnu_cxx: after an optional thunk (Th, Tv) or special object (vtable TV,
# VTT TT, typeinfo TI, typeinfo name TS), a nested name with its cv- and
# ref-qualifiers whose first component is one of them, or an unscoped std name.
set(_meant_owners "S[tabsiod]" "9__gnu_cxx")
foreach(class IN LISTS CLASSES)
  string(LENGTH "${class}" length)
  list(APPEND _meant_owners "${length}${class}")
endforeach()
list(JOIN _meant_owners "|" _meant_owners)
set(_meant_regex
  "^_Z(Thn?[0-9]+_|Tvn?[0-9]+_n?[0-9]+_|T[VTIS])?(N[rVK]*[RO]?)?(${_meant_owners})")
if(SANITIZED)
  string(APPEND _meant_regex "|^_ZT[IS]F")
endif()
if(ABI STREQUAL "msvc")
  # Microsoft's names of one of CLASSES: a special member (??0 constructor,
  # ??1 destructor, ??4 assignment, ??_7 virtual table, ...) or a named
  # member (?name@), each followed by the class and "@@".
  list(JOIN CLASSES "|" _msvc_owners)
  set(_meant_regex "^\\?(\\?(_[0-9A-Z]|[0-9A-Z])|[A-Za-z_][A-Za-z_0-9]*@)(${_msvc_owners})@@")
endif()

# The names of the table that starts with `heading` in `output`: the rest
# of every line that begins with `prefix` (a regular expression).
function(_table_names output heading prefix names_out)
  set(names "")
  string(FIND "${output}" "${heading}" start)
  if(start GREATER_EQUAL 0)
    string(SUBSTRING "${output}" ${start} -1 table)
    string(FIND "${table}" "\n\n" end)
    string(SUBSTRING "${table}" 0 ${end} table)
    string(REGEX MATCHALL "${prefix}[^\n]+" names "${table}")
    list(TRANSFORM names REPLACE "^${prefix}" "")
  endif()
  set(${names_out} "${names}" PARENT_SCOPE)
endfunction()

# The export names and imported DLL names that `objdump -p` lists for a DLL.
function(_pe_tables library exports_out imports_out)
  execute_process(COMMAND "${OBJDUMP}" -p "${library}" RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "'${OBJDUMP} -p ${library}' failed (${result}): ${error}")
  endif()
  # GNU objdump: "\t[<ordinal>] <name>" lines; llvm-objdump: " <ordinal>
  # <rva> <name>" lines; either table ends at an empty line.
  _table_names("${output}" "[Ordinal/Name Pointer] Table\n" "\t\\[ *[0-9]+\\] " exports)
  if(NOT exports)
    _table_names("${output}" "\nExport Table:\n" "\n +[0-9]+ +0x[0-9a-fA-F]+ +" exports)
  endif()
  string(REGEX MATCH "\nMagic[\t ]+[0-9a-fA-F]+[\t ]+\\((PE32\\+?)\\)" magic "${output}")
  set(_pe_kind "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(REGEX MATCHALL "\tDLL Name: [^\n]+" imports "${output}")
  list(TRANSFORM imports REPLACE "^\tDLL Name: " "")
  set(${exports_out} "${exports}" PARENT_SCOPE)
  set(${imports_out} "${imports}" PARENT_SCOPE)
endfunction()

# Every symbol of `symbols` but ENTRY must be meant; `demangled` holds the
# same symbols, demangled, in the same order, for the message.
function(_check_symbols symbols demangled)
  set(unexpected "${symbols}")
  list(FILTER unexpected EXCLUDE REGEX "${_meant_regex}")
  list(REMOVE_ITEM unexpected "${ENTRY}")
  set(failures "")
  foreach(symbol IN LISTS unexpected)
    list(FIND symbols "${symbol}" index)
    list(GET demangled ${index} readable)
    string(APPEND failures "  unexpected export: ${symbol} (${readable})\n")
  endforeach()
  set(_failures "${_failures}${failures}" PARENT_SCOPE)
endfunction()

if(PLATFORM STREQUAL "elf")
  if(NOT NM)
    set(NM nm)
  endif()
  _run(lines "${NM}" -D --defined-only --no-sort "${LIBRARY}")
  _run(readable_lines "${NM}" -D --defined-only --no-sort -C "${LIBRARY}")
  set(symbols "")
  set(readable "")
  set(entry_found FALSE)
  # Symbols the static linker itself defines in every shared library.
  set(linker_symbols _init _fini _edata _end __bss_start)
  foreach(line readable_line IN ZIP_LISTS lines readable_lines)
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" readable_symbol "${readable_line}")
    if(symbol STREQUAL ENTRY AND type STREQUAL "T")
      set(entry_found TRUE)
    endif()
    if(NOT symbol IN_LIST linker_symbols)
      list(APPEND symbols "${symbol}")
      list(APPEND readable "${readable_symbol}")
    endif()
  endforeach()
  if(NOT entry_found)
    _fail("${ENTRY} is not exported as a function under its plain name")
  endif()
  _check_symbols("${symbols}" "${readable}")

  _run(all_lines "${NM}" "${LIBRARY}")
  foreach(line IN LISTS all_lines)
    if(line MATCHES "_GLOBAL__sub_I_")
      _fail("static initialiser: ${line}")
    endif()
  endforeach()
elseif(PLATFORM STREQUAL "pe")
  if(NOT OBJDUMP)
    message(FATAL_ERROR "CheckExports.cmake: OBJDUMP is not set")
  endif()
  if(PE_FORMAT)
    _run(header "${OBJDUMP}" -f "${LIBRARY}")
    if(NOT header MATCHES "file format ${PE_FORMAT}(;|$)")
      _fail("not a ${PE_FORMAT} image")
    endif()
  endif()
  _pe_tables("${LIBRARY}" symbols imports)
  if(PE_KIND AND NOT _pe_kind STREQUAL PE_KIND)
    _fail("not a ${PE_KIND} image (${_pe_kind})")
  endif()
  if(NOT ENTRY IN_LIST symbols)
    _fail("${ENTRY} is not in the export table under its plain name")
  endif()
  string(REPLACE "," ";" required "${REQUIRED}")
  foreach(name IN LISTS required)
    if(NOT name IN_LIST symbols)
      _fail("${name} is not in the export table")
    endif()
  endforeach()

  string(REPLACE "," ";" host_libraries "${HOST_LIBRARIES}")
  set(allowed KERNEL32.dll msvcrt.dll)
  if(ABI STREQUAL "msvc")
    # ntdll.dll: the 32-bit stack probe.
    list(APPEND allowed ucrtbase.dll ntdll.dll)
  endif()
  set(host_typeinfo "")
  foreach(host_library IN LISTS host_libraries)
    get_filename_component(name "${host_library}" NAME)
    list(APPEND allowed "${name}")
    _pe_tables("${host_library}" host_exports host_imports)
    list(FILTER host_exports INCLUDE REGEX "^_ZT[IS]")
    list(APPEND host_typeinfo ${host_exports})
  endforeach()
  if(host_typeinfo)
    list(REMOVE_ITEM symbols ${host_typeinfo})
  endif()
  _check_symbols("${symbols}" "${symbols}")

  string(TOLOWER "${allowed}" allowed)
  foreach(import IN LISTS imports)
    string(TOLOWER "${import}" lower)
    if(NOT lower IN_LIST allowed)
      _fail("unexpected import: ${import}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "CheckExports.cmake: unknown PLATFORM '${PLATFORM}' (elf, pe)")
endif()

if(_failures)
  message(FATAL_ERROR "${LIBRARY}:\n${_failures}")
endif()
message(STATUS "${LIBRARY}: exports and imports as expected")
