# Writes OUT, an initial cache (cmake -C) of the configure checks' results
# in BUILD_DIR's CMakeCache.txt: every internal entry but CMake's own and
# those naming a path of that build, which the checks then make again.
#   cmake -DBUILD_DIR=build/windows/libarchive/windows/libarchive \
#         -DOUT=cmake/libarchive/windows/libarchive.cache -P make_check_cache.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${BUILD_DIR}/CMakeCache.txt entries REGEX "^[A-Za-z0-9_]+:INTERNAL=")
set(text "# The configure checks' results of a cross build, made by make_check_cache.cmake.\n")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([A-Za-z0-9_]+):INTERNAL=(.*)$" _ "${entry}")
  set(name ${CMAKE_MATCH_1})
  set(value "${CMAKE_MATCH_2}")
  if(name MATCHES "^(CMAKE_|FIND_PACKAGE_MESSAGE_DETAILS_|_)" OR value MATCHES "/")
    continue()
  endif()
  string(APPEND text "set(${name} \"${value}\" CACHE INTERNAL \"\")\n")
endforeach()
file(WRITE ${OUT} "${text}")
