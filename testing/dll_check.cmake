# cmake -DOBJDUMP=... -DPROGRAMS="a.exe;b.exe" -P dll_check.cmake
# Each Windows program needs no DLL but those every Windows has.
cmake_minimum_required(VERSION 3.25)
# ADVAPI32: what libarchive, where it is built in, takes of the system (random
# bytes, the keys of encrypted zip members); USER32: whether the console's
# window is shown, which tells an Explorer start.
set(system_dlls ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL)
foreach(program ${PROGRAMS})
  execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${headers}")
  foreach(name ${names})
    string(REPLACE "DLL Name: " "" dll "${name}")
    string(TOUPPER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} needs ${dll}")
    endif()
  endforeach()
  message(STATUS "${program}: ${names}")
endforeach()
