# cmake -DD88CUT=... -DD88INFO=... -DMAKE_DEMO_IMAGE=... -DEMULATOR=... -DWINE=...
#       -DWINEPREFIX=... -DWORK_DIR=... -P console_check.cmake
# A Windows build under wine, its programs on a real console: wine gives a
# program started on a terminal a console, and shows what it writes there
# on the terminal in UTF-8. d88cut -C 出力 on the demo image must show the
# recognition line and the UTF-8 path as text, as d88info the image's path;
# and every message about an archive's members (written with Python's
# zipfile, where there is one) as text too.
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

# Runs the program on a terminal, which must end with status `expected`;
# `shown` is what the terminal got, without its control sequences and
# carriage returns.
function(run_on_console shown expected)
  # script(1) hands the command to sh: each word in single quotes.
  set(command "'${WINE}'")
  foreach(word ${ARGN})
    string(APPEND command " '${word}'")
  endforeach()
  execute_process(COMMAND env "WINEPREFIX=${WINEPREFIX}" WINEDEBUG=-all LANG=C.UTF-8
                          "${SCRIPT}" -qec "${command}" /dev/null
                  WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE out RESULT_VARIABLE status
                  TIMEOUT 60)
  if(NOT status EQUAL expected)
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

run_on_console(shown 0 "${D88CUT}" -C "出力" "ディスク.d88")
expect_shown("${shown}" "Disk A を認識しました.\n")
expect_shown("${shown}" "cutting ... 出力\\BIOS\n")
run_on_console(shown 0 "${D88INFO}" "ディスク.d88")
expect_shown("${shown}" "ディスク.d88: ")
message(STATUS "shown on the console:\n${shown}")

find_program(PYTHON python3)
if(NOT PYTHON)
  message(STATUS "no python3 to write the archives: their messages skipped")
  return()
endif()
# ゲーム.zip: the image and a text; 文書.zip: the text alone; 壊れ.zip: as
# ゲーム.zip with a byte of the image's compressed data changed; リンク.tar:
# the image and a symbolic link to it.
file(WRITE "${WORK_DIR}/メモ.txt" "memo\n")
execute_process(COMMAND ${PYTHON} -c "
import zipfile
with zipfile.ZipFile('ゲーム.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.write('ディスク.d88')
    z.write('メモ.txt')
with zipfile.ZipFile('文書.zip', 'w') as z:
    z.write('メモ.txt')
data = open('ゲーム.zip', 'rb').read()
at = len(data) // 3
open('壊れ.zip', 'wb').write(data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:])
import tarfile
with tarfile.open('リンク.tar', 'w') as t:
    t.add('ディスク.d88')
    link = tarfile.TarInfo('別名.d88')
    link.type = tarfile.SYMTYPE
    link.linkname = 'ディスク.d88'
    t.addfile(link)
" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
# Each archive message of both programs: the program's words, its status,
# the start of the line the console must show.
set(cases
    "${D88CUT}|-l|-C|一覧|ゲーム.zip" 0 "skipped ゲーム.zip: メモ.txt: not a D88 image\n"
    "${D88CUT}|--member=無い.d88|ゲーム.zip" 1 "d88cut: no member 無い.d88 in ゲーム.zip\n"
    "${D88CUT}|文書.zip" 1 "d88cut: 文書.zip holds no D88 image (d88info 文書.zip lists"
    "${D88CUT}|-q|-C|壊れ|壊れ.zip" 1 "d88cut: 壊れ.zip: ディスク.d88: ZIP "
    "${D88CUT}|-q|-C|リンク出力|リンク.tar" 0 "d88cut: skipped リンク.tar: 別名.d88: a symbolic link, not read\n"
    "${D88CUT}|-l|-q|-C|リンク一覧|リンク.tar" 0 "skipped リンク.tar: 別名.d88: a symbolic link, not read\n"
    "${D88INFO}|リンク.tar" 0 "リンク.tar: 別名.d88: skipped, a symbolic link, not read\n"
    "${D88INFO}|ゲーム.zip" 0 "ゲーム.zip: メモ.txt: skipped, not a D88 image\n"
    "${D88INFO}|--member=無い.d88|ゲーム.zip" 1 "d88info: no member 無い.d88 in ゲーム.zip\n"
    "${D88INFO}|文書.zip" 1 "d88info: 文書.zip: no D88 image in the archive\n"
    "${D88INFO}|壊れ.zip" 1 "d88info: 壊れ.zip: ディスク.d88: ZIP ")
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 3)
  math(EXPR status_at "${at} + 1")
  math(EXPR line_at "${at} + 2")
  list(GET cases ${at} words)
  list(GET cases ${status_at} status)
  list(GET cases ${line_at} line)
  string(REPLACE "|" ";" words "${words}")
  run_on_console(shown ${status} ${words})
  expect_shown("${shown}" "${line}")
endforeach()
