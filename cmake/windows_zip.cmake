# What the Windows zip holds, in one folder d88cut-VERSION-win64:
#   d88cut.exe, d88info.exe   stripped (CPACK_STRIP_FILES), each with its
#                             manifest and version resource
#                             (cmake/windows_resources.cmake)
#   README-Windows.txt        the user guide, English then Japanese
#   d88cut.txt, d88info.txt   the man pages as plain text, without their
#                             POSIX-only passages
#   LICENSE.txt
#   licenses/                 README.txt, the index of the libraries inside
#                             the programs, and their licences
#                             (cmake/third_party_licenses.cmake)
# Every text has CRLF line ends. The developer README stays out.
find_program(D88CUT_GROFF groff REQUIRED)
set(zip_texts "")
# Makes OUTPUT in the build folder from INPUT with text_file.cmake; ARGN
# goes to the script.
function(add_zip_text output input)
  set(path ${CMAKE_BINARY_DIR}/zip/${output})
  add_custom_command(OUTPUT ${path}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${path} ${ARGN}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows/text_file.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/windows/text_file.cmake
    COMMENT "Writing ${output} for the Windows zip")
  set(zip_texts ${zip_texts} ${path} PARENT_SCOPE)
endfunction()
foreach(page ${man_pages})
  add_zip_text(${page}.txt ${PROJECT_SOURCE_DIR}/man/${page}.1 -DGROFF=${D88CUT_GROFF})
endforeach()
# The programs' sizes and the DLLs they use, for the guide: measured on the
# programs built, never written by hand.
find_program(D88CUT_STRIP x86_64-w64-mingw32-strip REQUIRED)
find_program(D88CUT_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
set(program_facts ${CMAKE_BINARY_DIR}/zip-program-facts.txt)
add_custom_command(OUTPUT ${program_facts}
  COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=$<TARGET_FILE:d88cut>$<SEMICOLON>$<TARGET_FILE:d88info>"
          -DSTRIP=${D88CUT_STRIP} -DOBJDUMP=${D88CUT_OBJDUMP} -DOUTPUT=${program_facts}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows/program_facts.cmake
  DEPENDS d88cut d88info ${PROJECT_SOURCE_DIR}/cmake/windows/program_facts.cmake
  COMMENT "Measuring the programs for the Windows guide"
  VERBATIM)
add_zip_text(README-Windows.txt ${PROJECT_SOURCE_DIR}/cmake/windows/README-Windows.txt
             -DVERSION=${PROJECT_VERSION} -DFACTS=${program_facts})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zip/README-Windows.txt APPEND DEPENDS ${program_facts})
add_zip_text(LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE)
# licenses/: the licences of the libraries inside the programs.
include(${PROJECT_SOURCE_DIR}/cmake/third_party_licenses.cmake)
d88_write_licenses(DIR ${CMAKE_BINARY_DIR}/zip/licenses CRLF ON TARGETS d88cut d88info
  TITLE "The libraries inside d88cut.exe and d88info.exe"
  HOLDER "d88cut.exe and d88info.exe" OWN "LICENSE.txt, beside this folder"
  PRESET windows-package REBUILD "cmake --workflow --preset windows-package"
  RESULT "build/windows-package/packages/d88cut-${PROJECT_VERSION}-win64.zip")
install(DIRECTORY ${CMAKE_BINARY_DIR}/zip/licenses DESTINATION .)
add_custom_target(man_pages ALL DEPENDS ${zip_texts})
install(TARGETS d88cut d88info RUNTIME DESTINATION .)
install(FILES ${zip_texts} DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
