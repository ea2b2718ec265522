# The tests of a Windows build made on Linux: GoogleTest built for the
# target from Debian's googletest sources, and nlohmann-json's header (it
# is header only) seen through a folder of its own, so that the host's
# /usr/include never reaches the cross-compiler.
set(googletest_source /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${googletest_source}: apt-get install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own CMakeLists defines GTest::gtest_main, as find_package(GTest) does.
add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

find_file(nlohmann_json_header nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(nlohmann_dir ${nlohmann_json_header} DIRECTORY)
file(COPY ${nlohmann_dir} DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
