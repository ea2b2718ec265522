# cmake -DD88CUT=... -DMAKE_DEMO_IMAGE=... -DDEMO_DIR=... -P run_demo.cmake
# Writes the demo image, then runs d88cut on it in a fresh folder.
file(REMOVE_RECURSE "${DEMO_DIR}")
file(MAKE_DIRECTORY "${DEMO_DIR}/out")
execute_process(COMMAND "${MAKE_DEMO_IMAGE}" "${DEMO_DIR}/demo.d88" COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "demo image: ${DEMO_DIR}/demo.d88 (disk 0 unlabelled, disk 1 labelled)")
message(STATUS "running: d88cut ../demo.d88 in ${DEMO_DIR}/out")
execute_process(COMMAND "${D88CUT}" ../demo.d88 WORKING_DIRECTORY "${DEMO_DIR}/out"
                RESULT_VARIABLE status)
file(GLOB cut RELATIVE "${DEMO_DIR}/out" "${DEMO_DIR}/out/*")
list(LENGTH cut count)
list(JOIN cut " " names)
message(STATUS "d88cut exited with ${status}; ${count} files in ${DEMO_DIR}/out: ${names}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "d88cut failed")
endif()
