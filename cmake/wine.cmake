# A Windows build made on Linux runs its programs under wine, in a wine
# prefix of its own inside the build folder (no display needed). The
# wine_prefix target makes the prefix; whatever runs a program of the build
# at build time (the test discovery) depends on it.
find_program(D88CUT_WINE wine REQUIRED)
find_program(D88CUT_WINEBOOT wineboot REQUIRED)
set(wine_prefix_dir ${CMAKE_BINARY_DIR}/wine)
set(wine_run ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${wine_run}.in @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under wine, in the build's own prefix.
WINEPREFIX='@wine_prefix_dir@' WINEDEBUG=-all exec '@D88CUT_WINE@' "$@"
]])
file(COPY_FILE ${wine_run}.in ${wine_run} ONLY_IF_DIFFERENT)
file(CHMOD ${wine_run} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run})

# wineboot starts a wineserver that outlives it; waiting for it to end
# keeps the build's output pipe from being held open.
add_custom_command(OUTPUT ${wine_prefix_dir}/system.reg
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix_dir} WINEDEBUG=-all ${D88CUT_WINEBOOT} -i
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix_dir} wineserver -w
  COMMENT "Making the wine prefix ${wine_prefix_dir}"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${wine_prefix_dir}/system.reg)
