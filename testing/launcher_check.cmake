# cmake -DLAUNCHER=... -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=...
#       -DEMULATOR=... -DWORK_DIR=... -P launcher_check.cmake
# The programs started as a front end with no window starts them
# (no_window_launcher: CREATE_NO_WINDOW, output to a file, standard input a
# pipe left open) take their arguments as a command line: the run ends,
# the files are in the working folder, and nothing waits for Enter.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/images")
execute_process(COMMAND ${EMULATOR} "${MAKE_DEMO_IMAGE}" "${WORK_DIR}/images/demo.d88"
                COMMAND_ERROR_IS_FATAL ANY)
# The image by a full Windows path, as such a front end names it; wine
# shows the host's files on drive Z:.
set(image "Z:${WORK_DIR}/images/demo.d88")

# Runs the program through the launcher in WORK_DIR/run; `output` is what
# it wrote.
function(launch run output program)
  file(MAKE_DIRECTORY "${WORK_DIR}/${run}")
  execute_process(COMMAND ${EMULATOR} "${LAUNCHER}" 20 out.txt "${program}" ${ARGN}
                  WORKING_DIRECTORY "${WORK_DIR}/${run}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 60)
  file(READ "${WORK_DIR}/${run}/out.txt" text)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${run}: status ${status}: ${said}\n${text}")
  endif()
  if(text MATCHES "Press Enter")
    message(FATAL_ERROR "${run}: waits for Enter:\n${text}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# The folder holds the demo image's 33 files and `extra` entries more.
function(expect_cut_into folder extra)
  file(GLOB names RELATIVE "${folder}" "${folder}/*")
  list(LENGTH names count)
  math(EXPR expected "33 + ${extra}")
  if(NOT count EQUAL expected OR NOT "BIOS" IN_LIST names)
    message(FATAL_ERROR "${folder} holds ${count} entries, not ${expected}: ${names}")
  endif()
endfunction()

launch(image-only text "${D88CUT}" "${image}")
expect_cut_into("${WORK_DIR}/image-only" 1)
if(EXISTS "${WORK_DIR}/images/demo")
  message(FATAL_ERROR "the image was cut beside itself, as a drop")
endif()
launch(options text "${D88CUT}" -q -C out "${image}")
expect_cut_into("${WORK_DIR}/options/out" 0)
launch(report text "${D88INFO}" "${image}")
if(NOT text MATCHES "demo.d88: [0-9]+ bytes, 2 disks\n")
  message(FATAL_ERROR "d88info wrote:\n${text}")
endif()
message(STATUS "every start through the launcher ended without waiting")
