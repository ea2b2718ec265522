# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... [-DWINDOWS=1 -DEMULATOR=...] -P install_check.cmake
# Installs into a fresh prefix and runs both programs from there (through
# EMULATOR for a cross-built build): each says it is VERSION.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
if(WINDOWS)
  set(pages d88cut.txt d88info.txt README.md LICENSE)
  set(bin "${PREFIX}")
  set(suffix .exe)
else()
  set(pages share/man/man1/d88cut.1.gz share/man/man1/d88info.1.gz share/doc/d88cut/copyright
      share/doc/d88cut/changelog.gz)
  set(bin "${PREFIX}/bin")
  set(suffix "")
endif()
foreach(page ${pages})
  if(NOT EXISTS "${PREFIX}/${page}")
    message(FATAL_ERROR "not installed: ${page}")
  endif()
endforeach()
foreach(program d88cut d88info)
  execute_process(COMMAND ${EMULATOR} "${bin}/${program}${suffix}" --version OUTPUT_VARIABLE out
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version printed '${out}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
