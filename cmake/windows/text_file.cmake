# cmake -DINPUT=... -DOUTPUT=... [-DVERSION=...] [-DFACTS=...] [-DGROFF=...] -P text_file.cmake
# A text file for the Windows zip, with CRLF line ends (Notepad's own).
# With GROFF, INPUT is a man page: rendered as plain UTF-8 text, without
# the passages between the lines `.\" POSIX only` and `.\" end POSIX only`,
# which do not apply to Windows. Otherwise INPUT is UTF-8 text, with
# @VERSION@ replaced, and @PROGRAM_FACTS@ by the file FACTS
# (program_facts.cmake writes it).
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
if(GROFF)
  set(from ".\\\" POSIX only\n")
  set(to ".\\\" end POSIX only\n")
  string(LENGTH "${to}" to_length)
  while(TRUE)
    string(FIND "${text}" "${from}" start)
    if(start EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${to}" length)
    if(length EQUAL -1)
      message(FATAL_ERROR "${INPUT}: a POSIX-only passage without its end")
    endif()
    math(EXPR past "${start} + ${length} + ${to_length}")
    string(SUBSTRING "${text}" 0 ${start} head)
    string(SUBSTRING "${text}" ${past} -1 tail)
    set(text "${head}${tail}")
  endwhile()
  get_filename_component(name "${INPUT}" NAME)
  set(page "${OUTPUT}.${name}")
  file(WRITE "${page}" "${text}")
  # -k reads the page's UTF-8; -P-cbu: no escape sequences, no overstrikes.
  execute_process(COMMAND "${GROFF}" -k -man -Tutf8 -P-cbu -rHY=0 "${page}" OUTPUT_VARIABLE text
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${page}")
else()
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  if(FACTS)
    file(READ "${FACTS}" facts)
    string(REPLACE "@PROGRAM_FACTS@\n" "${facts}" text "${text}")
  endif()
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
