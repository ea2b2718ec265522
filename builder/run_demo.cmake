# cmake -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=... -DDEMO_DIR=... [-DEMULATOR=...] -P run_demo.cmake
# EMULATOR runs the programs of a cross-built build (wine for Windows).
# Writes the demo image, shows what d88info reports of it, then runs d88cut
# on it in a fresh folder. d88cut's
# standard output is kept as it wrote it in DEMO_DIR/d88cut.out; what this
# script shows of it has the Shift_JIS recognition line turned into UTF-8
# (with iconv where there is one), so that it reads on any terminal.
file(REMOVE_RECURSE "${DEMO_DIR}")
file(MAKE_DIRECTORY "${DEMO_DIR}/out")
execute_process(COMMAND ${EMULATOR} "${MAKE_DEMO_IMAGE}" "${DEMO_DIR}/demo.d88" COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "demo image: ${DEMO_DIR}/demo.d88 (disk 0 unlabelled, disk 1 labelled)")
execute_process(COMMAND ${EMULATOR} "${D88INFO}" demo.d88 WORKING_DIRECTORY "${DEMO_DIR}"
                OUTPUT_VARIABLE report RESULT_VARIABLE reported)
if(NOT reported EQUAL 0)
  message(FATAL_ERROR "d88info failed on the demo image: ${reported}")
endif()
string(REGEX REPLACE "\n$" "" report "${report}")
string(REPLACE "\n" "\n   " report "${report}")
message(STATUS "d88info demo.d88 (why disk 1 is cut and disk 0 is not):")
message("   ${report}")
message(STATUS "running: d88cut ../demo.d88 in ${DEMO_DIR}/out")
execute_process(COMMAND ${EMULATOR} "${D88CUT}" ../demo.d88 WORKING_DIRECTORY "${DEMO_DIR}/out"
                OUTPUT_FILE "${DEMO_DIR}/d88cut.out" RESULT_VARIABLE status)

find_program(ICONV iconv)
set(shown "")
if(ICONV)
  execute_process(COMMAND "${ICONV}" -f SHIFT_JIS -t UTF-8 INPUT_FILE "${DEMO_DIR}/d88cut.out"
                  OUTPUT_VARIABLE shown RESULT_VARIABLE converted)
  if(NOT converted EQUAL 0)
    set(shown "")
  endif()
endif()
if(shown STREQUAL "")
  file(READ "${DEMO_DIR}/d88cut.out" shown)
  message(STATUS "d88cut's output (its recognition line is Shift_JIS):")
else()
  message(STATUS "d88cut's output (its Shift_JIS recognition line shown in UTF-8):")
endif()
string(REGEX REPLACE "\n$" "" shown "${shown}")
string(REPLACE "\n" "\n   " shown "${shown}")
message("   ${shown}")

file(GLOB cut RELATIVE "${DEMO_DIR}/out" "${DEMO_DIR}/out/*")
list(LENGTH cut count)
list(JOIN cut " " names)
message(STATUS "d88cut exited with ${status}; ${count} files in ${DEMO_DIR}/out: ${names}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "d88cut failed")
endif()
