# libarchive for a Windows (mingw-w64) or web (emscripten) build: libarchive
# 3.6.2 with liblzma, libbz2 and zlib, and d88info's nettle and expat
# (cmake/hash_libraries.cmake), static, built from Debian's source
# packages at configure time (cmake/libarchive/build.cmake) into
# ${CMAKE_BINARY_DIR}/libarchive, once: a later configure finds it built.
# Defines d88_libarchive: link it, and `#include <archive.h>` works. A
# program takes in only the formats and filters it registers (the library
# is static); no OpenSSL, libxml2, expat or iconv library is built in, and
# it needs no DLL but the system's (on Windows: ADVAPI32 besides the usual).
# Also defines the test libarchive_smoke (libarchive/smoke.cmake).
if(TARGET d88_libarchive)
  return()
endif()
if(EMSCRIPTEN)
  set(d88_libarchive_platform web)
elseif(WIN32 AND CMAKE_CROSSCOMPILING)
  set(d88_libarchive_platform windows)
else()
  message(FATAL_ERROR "libarchive_cross.cmake is for a mingw-w64 or emscripten build")
endif()
set(D88_DEBIAN_MIRROR "http://deb.debian.org" CACHE STRING
    "Debian mirror the source packages of libarchive, xz-utils, bzip2, zlib, nettle and expat come from")

find_program(D88_APT_GET apt-get REQUIRED)
find_program(D88_DPKG_SOURCE dpkg-source REQUIRED)
if(d88_libarchive_platform STREQUAL "windows" AND NOT EXISTS /usr/x86_64-w64-mingw32/lib/libz.a)
  message(FATAL_ERROR "No zlib for mingw-w64: apt-get install libz-mingw-w64-dev")
endif()

# Four jobs a sub-build unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
set(d88_libarchive_jobs 4)
if("$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(d88_libarchive_jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
set(d88_libarchive_dir ${CMAKE_BINARY_DIR}/libarchive)
set(d88_libarchive_prefix ${d88_libarchive_dir}/${d88_libarchive_platform}/prefix)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DPLATFORM=${d88_libarchive_platform} -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
          -DWORK=${d88_libarchive_dir} -DPREFIX=${d88_libarchive_prefix} -DJOBS=${d88_libarchive_jobs}
          -DD88_DEBIAN_MIRROR=${D88_DEBIAN_MIRROR}
          -P ${CMAKE_CURRENT_LIST_DIR}/libarchive/build.cmake
  RESULT_VARIABLE d88_libarchive_result)
if(NOT d88_libarchive_result EQUAL 0)
  message(FATAL_ERROR "Building libarchive for ${d88_libarchive_platform} failed")
endif()
# The recipe files: a change to one makes the next build configure again.
set(d88_libarchive_recipe build.cmake fetch.cmake bzip2/CMakeLists.txt zlib/CMakeLists.txt
    nettle/CMakeLists.txt
    ${d88_libarchive_platform}/xz.cache ${d88_libarchive_platform}/libarchive.cache)
list(TRANSFORM d88_libarchive_recipe PREPEND ${CMAKE_CURRENT_LIST_DIR}/libarchive/)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${d88_libarchive_recipe})

if(d88_libarchive_platform STREQUAL "windows")
  set(d88_zlib /usr/x86_64-w64-mingw32/lib/libz.a)
else()
  set(d88_zlib ${d88_libarchive_prefix}/lib/libz.a)
endif()
add_library(d88_libarchive STATIC IMPORTED GLOBAL)
set_target_properties(d88_libarchive PROPERTIES
  IMPORTED_LOCATION ${d88_libarchive_prefix}/lib/libarchive.a
  INTERFACE_INCLUDE_DIRECTORIES ${d88_libarchive_prefix}/include
  # archive.h declares its functions dllimport unless told the library is
  # static.
  INTERFACE_COMPILE_DEFINITIONS $<$<BOOL:${WIN32}>:LIBARCHIVE_STATIC>
  INTERFACE_LINK_LIBRARIES
    "${d88_libarchive_prefix}/lib/liblzma.a;${d88_libarchive_prefix}/lib/libbz2.a;${d88_zlib}")

include(${CMAKE_CURRENT_LIST_DIR}/libarchive/smoke.cmake)
