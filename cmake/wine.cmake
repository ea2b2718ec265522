# A Windows build made on Linux runs its programs under wine, in a wine
# prefix of its own inside the build folder (no display needed). The
# wine_prefix target makes the prefix; whatever runs a program of the build
# at build time (the test discovery) depends on it.
find_program(D88CUT_WINE wine REQUIRED)
find_program(D88CUT_WINEBOOT wineboot REQUIRED)
find_program(D88CUT_WINESERVER wineserver REQUIRED)
set(wine_prefix_dir ${CMAKE_BINARY_DIR}/wine)
set(wine_run ${CMAKE_BINARY_DIR}/wine-run)
# wine leaves a wineserver and helper processes running after the program
# ends; they inherit its standard streams. So the program's output passes
# through files, and whoever reads the output (ctest, ninja) is never kept
# waiting for those processes to end.
file(CONFIGURE OUTPUT ${wine_run}.in @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under wine, in the build's own prefix.
export WINEPREFIX='@wine_prefix_dir@' WINEDEBUG=-all
out=$(mktemp) && err=$(mktemp) || exit 125
trap 'rm -f "$out" "$err"' EXIT
'@D88CUT_WINE@' "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
]])
file(COPY_FILE ${wine_run}.in ${wine_run} ONLY_IF_DIFFERENT)
file(CHMOD ${wine_run} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run})

# wineboot starts a wineserver that outlives it; waiting for it to end
# keeps the build's output pipe from being held open.
add_custom_command(OUTPUT ${wine_prefix_dir}/system.reg
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix_dir} WINEDEBUG=-all ${D88CUT_WINEBOOT} -i
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix_dir} ${D88CUT_WINESERVER} -w
  COMMENT "Making the wine prefix ${wine_prefix_dir}"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${wine_prefix_dir}/system.reg)

