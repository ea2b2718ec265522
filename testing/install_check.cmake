# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
# Installs into a fresh prefix and runs both programs from there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(page d88cut.1 d88info.1)
  if(NOT EXISTS "${PREFIX}/share/man/man1/${page}")
    message(FATAL_ERROR "no man page ${page}")
  endif()
endforeach()
foreach(program d88cut d88info)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version OUTPUT_VARIABLE out
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT out STREQUAL "${program} 1.0.0\n")
    message(FATAL_ERROR "${program} --version printed '${out}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
