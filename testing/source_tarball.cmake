# cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT_DIR=... -P source_tarball.cmake
# Makes OUTPUT_DIR/d88cut-VERSION.tar.gz from the committed tree (git
# archive of HEAD: no build output, nothing uncommitted), every file under
# d88cut-VERSION/, and checks that it holds exactly the committed files.
cmake_policy(VERSION 3.25)
set(top "d88cut-${VERSION}")
set(tarball "${OUTPUT_DIR}/${top}.tar.gz")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
execute_process(COMMAND git -C "${SOURCE_DIR}" archive --format=tar.gz "--prefix=${top}/" -o "${tarball}" HEAD
                COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND git -C "${SOURCE_DIR}" ls-tree -r --name-only HEAD OUTPUT_VARIABLE committed
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" committed "${committed}")
string(REPLACE "\n" ";" committed "${committed}")
list(TRANSFORM committed PREPEND "${top}/")
list(SORT committed)

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${tarball}" OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" files "${listing}")
list(FILTER files EXCLUDE REGEX "/$")
list(SORT files)
if(NOT files STREQUAL committed)
  string(REPLACE ";" "\n" files "${files}")
  message(FATAL_ERROR "${tarball} does not hold exactly the committed files:\n${files}")
endif()
foreach(file CMakeLists.txt CMakePresets.json CHANGELOG.md LICENSE README.md)
  if(NOT "${top}/${file}" IN_LIST files)
    message(FATAL_ERROR "${tarball} lacks ${file}")
  endif()
endforeach()
list(FILTER files INCLUDE REGEX "^${top}/build/")
if(files)
  message(FATAL_ERROR "${tarball} holds build output: ${files}")
endif()
list(LENGTH committed count)
message(STATUS "${tarball}: the ${count} committed files")
