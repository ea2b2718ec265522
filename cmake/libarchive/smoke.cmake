# libarchive_smoke: the cross-built libarchive reading zip, 7z, gz, tar.bz2
# and tar.xz written in memory, and a Shift_JIS member name, run on the
# target (under wine, under node) as the test libarchive_smoke.
add_executable(libarchive_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke.cpp)
target_compile_features(libarchive_smoke PRIVATE cxx_std_17)
target_link_libraries(libarchive_smoke PRIVATE d88_libarchive d88_warnings)
if(EMSCRIPTEN)
  target_link_options(libarchive_smoke PRIVATE -sENVIRONMENT=node)
endif()
if(TARGET wine_prefix)
  add_dependencies(libarchive_smoke wine_prefix)
endif()
if(D88CUT_TESTS OR EMSCRIPTEN)
  enable_testing()
  add_test(NAME libarchive_smoke COMMAND libarchive_smoke)
  set_tests_properties(libarchive_smoke PROPERTIES PASS_REGULAR_EXPRESSION "libarchive smoke test passed")
endif()
