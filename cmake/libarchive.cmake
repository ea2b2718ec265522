# The target d88_libarchive: libarchive for reading archives. On Linux it is
# Debian's libarchive-dev, linked dynamically (the .deb's Depends gains
# libarchive13 through dpkg-shlibdeps). For Windows and the web, with
# D88_WITH_ARCHIVES on, a static cross build is made by
# cmake/libarchive_cross.cmake; without it those builds read plain images only.
include_guard(GLOBAL)

# A machine without libarchive-dev: as root it is installed with apt-get,
# as scripts/test.sh installs its packages; otherwise configuring stops
# with the line to run.
function(d88_install_libarchive_dev)
  execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(D88_APT_GET apt-get)
  if(NOT user STREQUAL "0" OR NOT D88_APT_GET)
    message(FATAL_ERROR "d88cut reads archives through libarchive, which this machine lacks; "
                        "install it with:\n  sudo apt-get install -y libarchive-dev")
  endif()
  message(STATUS "installing: libarchive-dev")
  set(ENV{DEBIAN_FRONTEND} noninteractive)
  execute_process(COMMAND ${D88_APT_GET} update -qq)
  execute_process(COMMAND ${D88_APT_GET} install -y -qq libarchive-dev RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "apt-get could not install libarchive-dev")
  endif()
endfunction()

# The cross build fetches and builds its sources at configure time (once):
# it is asked for.
if(WIN32 OR EMSCRIPTEN)
  set(d88_archives_default OFF)
else()
  set(d88_archives_default ON)
endif()
option(D88_WITH_ARCHIVES "Read images inside archives (zip, 7z, LZH, RAR, tar, gz) through libarchive; for Windows and the web, build it (cmake/libarchive_cross.cmake)"
       ${d88_archives_default})

if(D88_WITH_ARCHIVES AND NOT TARGET d88_libarchive)
  if(WIN32 OR EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/libarchive_cross.cmake)
  else()
    find_package(LibArchive 3.6 QUIET)
    if(NOT LibArchive_FOUND)
      d88_install_libarchive_dev()
      find_package(LibArchive 3.6 REQUIRED)
    endif()
    add_library(d88_libarchive INTERFACE)
    target_link_libraries(d88_libarchive INTERFACE LibArchive::LibArchive)
  endif()
endif()
