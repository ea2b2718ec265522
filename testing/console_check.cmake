# cmake -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=... -DEMULATOR=... -DWINE=...
#       -DWINEPREFIX=... -DWORK_DIR=... -P console_check.cmake
# A Windows build under wine, its programs on a real console: wine gives a
# program started on a terminal a console, and shows what it writes there
# on the terminal in UTF-8. d88cut -C 出力 on the demo image must show the
# recognition line and the UTF-8 path as text, as d88info the image's path.
find_program(SCRIPT script)
if(NOT SCRIPT)
  message(STATUS "no script(1) to give wine a terminal: skipped")
  return()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${EMULATOR} "${MAKE_DEMO_IMAGE}" "${WORK_DIR}/demo.d88"
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${WORK_DIR}/demo.d88" "${WORK_DIR}/ディスク.d88")

# Runs the program on a terminal; `shown` is what the terminal got, without
# its control sequences and carriage returns.
function(run_on_console shown)
  # script(1) hands the command to sh: each word in single quotes.
  set(command "'${WINE}'")
  foreach(word ${ARGN})
    string(APPEND command " '${word}'")
  endforeach()
  execute_process(COMMAND env "WINEPREFIX=${WINEPREFIX}" WINEDEBUG=-all LANG=C.UTF-8
                          "${SCRIPT}" -qec "${command}" /dev/null
                  WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE out RESULT_VARIABLE status
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${command}: status ${status}\n${out}")
  endif()
  # wine draws a blank as "erase to the end, one to the right".
  string(ASCII 27 esc)
  string(REPLACE "${esc}[K${esc}[1C" " " out "${out}")
  string(REGEX REPLACE "${esc}\\[[?0-9;]*[A-Za-z]" "" out "${out}")
  string(REPLACE "\r" "" out "${out}")
  set(${shown} "${out}" PARENT_SCOPE)
endfunction()

function(expect_shown shown line)
  string(FIND "${shown}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the console did not show '${line}':\n${shown}")
  endif()
endfunction()

run_on_console(shown "${D88CUT}" -C "出力" "ディスク.d88")
expect_shown("${shown}" "Disk A を認識しました.\n")
expect_shown("${shown}" "cutting ... 出力\\BIOS\n")
run_on_console(shown "${D88INFO}" "ディスク.d88")
expect_shown("${shown}" "ディスク.d88: ")
message(STATUS "shown on the console:\n${shown}")
