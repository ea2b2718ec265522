# cmake -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=... -DEMULATOR=... -DWORK_DIR=...
#       -P hint_check.cmake
# A Windows build under wine: the command d88cut names when no chosen disk
# carries the label, written to a batch file as a user would type it into
# cmd, runs there and reports that image (a zip member too, where Python's
# zipfile can write one).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${EMULATOR} "${MAKE_DEMO_IMAGE}" "${WORK_DIR}/demo.d88"
                COMMAND_ERROR_IS_FATAL ANY)
# Each case: the path given, and how d88info's report of it begins.
set(cases "my game.d88" "my game.d88: " "R&D (1).d88" "R&D (1).d88: ")
foreach(name "my game.d88" "R&D (1).d88")
  file(COPY_FILE "${WORK_DIR}/demo.d88" "${WORK_DIR}/${name}")
endforeach()
find_program(PYTHON python3)
if(PYTHON)
  execute_process(COMMAND ${PYTHON} -c "
import zipfile
with zipfile.ZipFile('my games.zip', 'w') as z:
    z.write('demo.d88', 'a b.d88')
" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND cases "my games.zip" "my games.zip: a b.d88: ")
endif()
# d88info.exe found on the PATH, as beside d88cut.exe in the release.
get_filename_component(info_dir "${D88INFO}" DIRECTORY)
string(REPLACE "/" "\\" info_dir "Z:${info_dir}")
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 2)
  math(EXPR report_at "${at} + 1")
  list(GET cases ${at} path)
  list(GET cases ${report_at} report)
  execute_process(COMMAND ${EMULATOR} "${D88CUT}" -l -q --disk=0 "${path}"
                  WORKING_DIRECTORY "${WORK_DIR}" ERROR_VARIABLE err OUTPUT_QUIET)
  string(REGEX MATCH "\\((d88info .*) shows why\\)" found "${err}")
  if(NOT found)
    message(FATAL_ERROR "${path}: no command named:\n${err}")
  endif()
  set(command "${CMAKE_MATCH_1}")
  file(WRITE "${WORK_DIR}/hint.bat" "@${command}\r\n")
  execute_process(COMMAND env "WINEPATH=${info_dir}" ${EMULATOR} cmd /c hint.bat
                  WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  string(FIND "${out}" "${report}" where)
  if(NOT status EQUAL 0 OR NOT where EQUAL 0)
    message(FATAL_ERROR "${command}: status ${status}\n${out}${err}")
  endif()
  message(STATUS "${command}: ${report}")
endforeach()
