# The Windows programs' resources: a manifest that makes them long-path
# aware (paths past 260 characters on a stock Windows) and a version
# resource (product name, version, description, license) for Explorer.
enable_language(RC)
string(REPLACE "." "," win_version_commas "${PROJECT_VERSION}")
set(win_version "${PROJECT_VERSION}")
function(d88_windows_resources program description)
  set(manifest ${CMAKE_BINARY_DIR}/resources/${program}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest ${manifest} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in
                 ${CMAKE_BINARY_DIR}/resources/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/resources/${program}.rc)
endfunction()
d88_windows_resources(d88cut "Cuts the system files of an RIV3 A-DISK out of D88 disk images")
d88_windows_resources(d88info "Shows what is on a D88 disk image")
