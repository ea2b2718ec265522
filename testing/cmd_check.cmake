# cmake -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=... -DEMULATOR=... -DWORK_DIR=...
#       -P cmd_check.cmake
# A Windows build under wine, typed into cmd as a batch file: cmd hands
# '*' and '?' on as typed, and the programs match them, in name order; a
# pattern that matches nothing is named; a backslash before a closing quote,
# which cmd's rules make a quote in the argument, is said to be one.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${EMULATOR} "${MAKE_DEMO_IMAGE}" "${WORK_DIR}/b.d88"
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE "${WORK_DIR}/b.d88" "${WORK_DIR}/a.d88")
file(WRITE "${WORK_DIR}/notes.txt" "notes\n")
# Both programs found on the PATH, as beside each other in the release.
set(program_dirs "")
foreach(program "${D88CUT}" "${D88INFO}")
  get_filename_component(dir "${program}" DIRECTORY)
  string(REPLACE "/" "\\" dir "Z:${dir}")
  string(APPEND program_dirs "${dir}\\;")
endforeach()

# Runs the line in cmd; fails unless it exits with `status` and its
# standard output and error begin as given.
function(run_in_cmd line status out_start err_start)
  file(WRITE "${WORK_DIR}/typed.bat" "@${line}\r\n")
  execute_process(COMMAND env "WINEPATH=${program_dirs}" ${EMULATOR} cmd /c typed.bat
                  WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE got TIMEOUT 60)
  string(FIND "${out}" "${out_start}" out_at)
  string(FIND "${err}" "${err_start}" err_at)
  if(NOT got EQUAL status OR NOT out_at EQUAL 0 OR NOT err_at EQUAL 0)
    message(FATAL_ERROR "${line}: status ${got}\n${out}${err}")
  endif()
  message(STATUS "${line}: ${got}")
endfunction()

run_in_cmd("d88cut.exe -q -C out *.d88" 0 "" "")
foreach(image a b)
  if(NOT EXISTS "${WORK_DIR}/out/${image}/BIOS")
    message(FATAL_ERROR "*.d88 did not cut ${image}.d88 into out\\${image}")
  endif()
endforeach()
run_in_cmd("d88info.exe ?.d88" 0 "a.d88: 1568096 bytes, 2 disks\n" "")
run_in_cmd("d88info.exe --summary \"*.d88\" none*.d88" 1
           "a.d88: 2 disks, label: disk 1, notes: 0\nb.d88: 2 disks" "d88info: no file matches none*.d88\n")
run_in_cmd("d88cut.exe -C \"out dir\\\" a.d88" 1 ""
           "d88cut: the path \"out dir\" a.d88 holds a quote: a backslash before a closing quote keeps it; leave the backslash off\n")
run_in_cmd("d88info.exe \"games\\\"" 2 ""
           "d88info: the path \"games\" holds a quote: a backslash before a closing quote keeps it; leave the backslash off\n")
