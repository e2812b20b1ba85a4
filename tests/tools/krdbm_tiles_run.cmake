# Shared by the krdbm-tiles test scripts: a fresh WORK_DIR, the example's
# text in EXAMPLE_TEXT and its folder in EXAMPLE_DIR, and run_tiles().
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
get_filename_component(EXAMPLE_DIR "${EXAMPLE}" DIRECTORY)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(READ "${EXAMPLE}" EXAMPLE_TEXT)

# Runs the program in WORK_DIR; leaves RUN_CODE, RUN_OUT, RUN_ERR and
# RUN_COMMAND.
macro(run_tiles)
  string(REPLACE ";" " " RUN_COMMAND "krdbm-tiles ${ARGN}")
  execute_process(COMMAND ${EMULATOR} "${TILES}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE RUN_CODE
    OUTPUT_VARIABLE RUN_OUT
    ERROR_VARIABLE RUN_ERR)
  string(REPLACE "\r" "" RUN_OUT "${RUN_OUT}")
  string(REPLACE "\r" "" RUN_ERR "${RUN_ERR}")
endmacro()
