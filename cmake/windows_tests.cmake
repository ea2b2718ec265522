# Tests of a Windows build under wine beyond the unit tests: the programs
# on a real console (wine gives a program started on a terminal one).
add_test(NAME console_text
  COMMAND ${CMAKE_COMMAND} -DD88CUT=$<TARGET_FILE:d88cut> -DD88INFO=$<TARGET_FILE:d88info>
          -DMAKE_DEMO_IMAGE=$<TARGET_FILE:make_demo_image> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -DWINE=${D88CUT_WINE} -DWINEPREFIX=${CMAKE_BINARY_DIR}/wine
          -DWORK_DIR=${CMAKE_BINARY_DIR}/console-check
          -P ${PROJECT_SOURCE_DIR}/testing/console_check.cmake)
