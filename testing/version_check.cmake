# cmake -DVERSION=... -DCHANGELOG=... -DD88CUT=... -DD88INFO=... [-DEMULATOR=...]
#       -P version_check.cmake
# The version of project() (VERSION) is what both programs' --version print
# and the version of CHANGELOG.md's top entry.
foreach(program d88cut d88info)
  string(TOUPPER ${program} variable)
  execute_process(COMMAND ${EMULATOR} "${${variable}}" --version OUTPUT_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version exited with ${status} and printed '${said}', not '${program} ${VERSION}'")
  endif()
endforeach()
file(STRINGS "${CHANGELOG}" entries REGEX "^## ")
list(GET entries 0 top)
if(NOT top MATCHES "^## ([^ ]+) ")
  message(FATAL_ERROR "${CHANGELOG}: no version in its top entry '${top}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}'s top entry is ${CMAKE_MATCH_1}, project() says ${VERSION}")
endif()
message(STATUS "version ${VERSION} in both programs and CHANGELOG.md")
