# Tests of a Windows build under wine beyond the unit tests: the programs
# on a real console (wine gives a program started on a terminal one).
add_test(NAME console_text
  COMMAND ${CMAKE_COMMAND} -DD88CUT=$<TARGET_FILE:d88cut> -DD88INFO=$<TARGET_FILE:d88info>
          -DMAKE_DEMO_IMAGE=$<TARGET_FILE:make_demo_image> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -DWINE=${D88CUT_WINE} -DWINEPREFIX=${CMAKE_BINARY_DIR}/wine
          -DWORK_DIR=${CMAKE_BINARY_DIR}/console-check
          -P ${PROJECT_SOURCE_DIR}/testing/console_check.cmake)
# The programs started by a front end with no window (CREATE_NO_WINDOW,
# pipes): a command line that ends, never a drop that waits.
add_executable(no_window_launcher testing/no_window_launcher_windows.cpp)
target_link_options(no_window_launcher PRIVATE -municode)
target_link_libraries(no_window_launcher PRIVATE d88_warnings)
add_test(NAME launcher_start
  COMMAND ${CMAKE_COMMAND} -DLAUNCHER=$<TARGET_FILE:no_window_launcher> -DD88CUT=$<TARGET_FILE:d88cut>
          -DD88INFO=$<TARGET_FILE:d88info> -DMAKE_DEMO_IMAGE=$<TARGET_FILE:make_demo_image>
          -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DWORK_DIR=${CMAKE_BINARY_DIR}/launcher-check
          -P ${PROJECT_SOURCE_DIR}/testing/launcher_check.cmake)
# The command d88cut names for an image without the label runs in cmd.
add_test(NAME hint_in_cmd
  COMMAND ${CMAKE_COMMAND} -DD88CUT=$<TARGET_FILE:d88cut> -DD88INFO=$<TARGET_FILE:d88info>
          -DMAKE_DEMO_IMAGE=$<TARGET_FILE:make_demo_image> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/hint-check
          -P ${PROJECT_SOURCE_DIR}/testing/hint_check.cmake)
# Lines typed into cmd: '*' and '?' matched by the programs, a quote that
# a backslash made.
add_test(NAME cmd_line
  COMMAND ${CMAKE_COMMAND} -DD88CUT=$<TARGET_FILE:d88cut> -DD88INFO=$<TARGET_FILE:d88info>
          -DMAKE_DEMO_IMAGE=$<TARGET_FILE:make_demo_image> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/cmd-check -P ${PROJECT_SOURCE_DIR}/testing/cmd_check.cmake)
