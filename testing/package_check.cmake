# cmake -DBUILD_DIR=... -DVERSION=... -DWINDOWS=0|1 -P package_check.cmake
# Makes the release package of the build with cpack and checks what it
# holds: the Debian package's files, control fields and changelog (dpkg-deb
# -c, -I, -x), or the Windows zip's files; VERSION names both.
file(REMOVE_RECURSE "${BUILD_DIR}/packages")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE cpack_out ERROR_VARIABLE cpack_out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${cpack_out}")
endif()

function(expect_lines what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n${actual}\nexpected:\n${expected}")
  endif()
endfunction()

if(WINDOWS)
  set(zip "${BUILD_DIR}/packages/d88cut-${VERSION}-win64.zip")
  if(NOT EXISTS "${zip}")
    message(FATAL_ERROR "no ${zip}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}" OUTPUT_VARIABLE listing
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" files "${listing}")
  list(FILTER files EXCLUDE REGEX "/$")
  list(SORT files)
  string(REPLACE ";" "\n" files "${files}")
  set(top d88cut-${VERSION}-win64)
  expect_lines("the zip holds" "${files}"
"${top}/LICENSE.txt
${top}/README-Windows.txt
${top}/d88cut.exe
${top}/d88cut.txt
${top}/d88info.exe
${top}/d88info.txt
${top}/licenses/GPL-3.txt
${top}/licenses/README.txt
${top}/licenses/bzip2.txt
${top}/licenses/expat.txt
${top}/licenses/gcc.txt
${top}/licenses/libarchive.txt
${top}/licenses/liblzma.txt
${top}/licenses/mingw-w64.txt
${top}/licenses/nettle-LGPL-3.txt
${top}/licenses/zlib.txt")
  string(REGEX REPLACE "^d88cut-(.*)-win64$" "\\1" zip_version "${top}")
  set(unpacked "${BUILD_DIR}/packages/unpacked")
  file(REMOVE_RECURSE "${unpacked}")
  file(MAKE_DIRECTORY "${unpacked}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}" WORKING_DIRECTORY "${unpacked}"
                  COMMAND_ERROR_IS_FATAL ANY)
  set(unpacked "${unpacked}/${top}")
  # Every text has CRLF line ends, and no line feed stands alone: its bytes
  # as hex pairs, each followed by a space, hold "0d 0a " and no "0a " after
  # another pair.
  file(GLOB licences RELATIVE "${unpacked}" "${unpacked}/licenses/*")
  foreach(text LICENSE.txt README-Windows.txt d88cut.txt d88info.txt ${licences})
    file(READ "${unpacked}/${text}" bytes HEX)
    string(REGEX REPLACE "(..)" "\\1 " pairs "${bytes}")
    if(pairs MATCHES "(^|[^0]. |0[^d] )0a ")
      message(FATAL_ERROR "${text}: a line ends in a line feed alone")
    endif()
    if(NOT pairs MATCHES "0d 0a ")
      message(FATAL_ERROR "${text}: no line ends")
    endif()
  endforeach()
  # The licences: the index names each text, and each one says what it is
  # of.
  file(READ "${unpacked}/licenses/README.txt" index)
  foreach(text_and_mark "GPL-3.txt=GNU GENERAL PUBLIC LICENSE" "bzip2.txt=Julian R Seward"
          "expat.txt=Expat maintainers" "gcc.txt=GCC RUNTIME LIBRARY EXCEPTION"
          "libarchive.txt=Tim Kientzle" "liblzma.txt=liblzma is in the public domain"
          "mingw-w64.txt=ZPL-2.1" "nettle-LGPL-3.txt=GNU LESSER GENERAL PUBLIC LICENSE"
          "zlib.txt=Jean-loup Gailly and Mark Adler")
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${text_and_mark}")
    set(text "${CMAKE_MATCH_1}")
    set(mark "${CMAKE_MATCH_2}")
    file(READ "${unpacked}/licenses/${text}" licence)
    string(FIND "${licence}" "${mark}" at)
    string(FIND "${index}" " ${text}" named)
    if(at EQUAL -1 OR named EQUAL -1)
      message(FATAL_ERROR "licenses/${text} lacks '${mark}' or is not in the index")
    endif()
  endforeach()
  foreach(part "libarchive 3.6.2, for reading archives" "nettle 3.8.1, for MD5 and SHA-1"
               "source:  Debian's source package nettle 3.8.1-" "A nettle of your own"
               "mingw-w64's runtime" "SHA-256 364f3e2b77cd7dcde83fd7c45219c834e54b0c75e428b6f894a23d12dd41cbfe")
    string(FIND "${index}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "licenses/README.txt lacks '${part}':\n${index}")
    endif()
  endforeach()
  file(READ "${unpacked}/README-Windows.txt" guide)
  foreach(part "d88cut ${zip_version} for Windows" "Dropping an image onto d88cut.exe"
               "Cutting into a folder of your choice: a shortcut" "When a message appears" "日本語"
               "d88cut.exe にイメージをドラッグ アンド ドロップする" "メッセージが表示されたら"
               "The DLLs they use, all part of Windows:")
    string(FIND "${guide}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "README-Windows.txt lacks '${part}'")
    endif()
  endforeach()
  # The POSIX-only passages are left out of the manuals' Windows text.
  foreach(page d88cut d88info)
    file(READ "${unpacked}/${page}.txt" manual)
    foreach(posix "umask" "/dev/stdin" "O_TMPFILE" "On Linux" "$ ls" "| less" "~/")
      string(FIND "${manual}" "${posix}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${page}.txt still says '${posix}'")
      endif()
    endforeach()
  endforeach()
  # Each program stripped, with its version resource read back.
  find_program(OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
  find_program(WINDRES x86_64-w64-mingw32-windres REQUIRED)
  foreach(program d88cut d88info)
    set(exe "${unpacked}/${program}.exe")
    execute_process(COMMAND "${OBJDUMP}" -t "${exe}" OUTPUT_VARIABLE symbols
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT symbols MATCHES "no symbols")
      message(FATAL_ERROR "${program}.exe is not stripped")
    endif()
    execute_process(COMMAND "${WINDRES}" -i "${exe}" -O rc OUTPUT_VARIABLE resources
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(value "\"ProductName\", \"d88cut\"" "\"ProductVersion\", \"${zip_version}\""
                  "\"FileVersion\", \"${zip_version}\"" "\"OriginalFilename\", \"${program}.exe\""
                  "\"FileDescription\", \"" "MIT License" "longPathAware")
      string(FIND "${resources}" "${value}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${program}.exe's resources lack ${value}:\n${resources}")
      endif()
    endforeach()
    file(SIZE "${exe}" size)
    message(STATUS "${program}.exe: ${size} bytes, stripped, version resource and manifest")
    # The guide's figure is this program's own.
    string(REGEX MATCH "${program}\\.exe +([0-9,]+) bytes" said "${guide}")
    string(REPLACE "," "" said_size "${CMAKE_MATCH_1}")
    if(NOT said_size STREQUAL size)
      message(FATAL_ERROR "README-Windows.txt gives ${program}.exe '${said}', not ${size} bytes")
    endif()
  endforeach()
  message(STATUS "${zip}: ${files}")
  return()
endif()

set(deb "${BUILD_DIR}/packages/d88cut_${VERSION}_amd64.deb")
if(NOT EXISTS "${deb}")
  message(FATAL_ERROR "no ${deb}")
endif()
execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
# "-rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/d88cut": mode and path.
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(files "")
foreach(line ${lines})
  if(line MATCHES "^(-[rwx-]+) ([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ \\./(.*)$")
    list(APPEND files "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} /${CMAKE_MATCH_3}")
  elseif(NOT line MATCHES "^d")
    message(FATAL_ERROR "unexpected entry: ${line}")
  endif()
endforeach()
list(SORT files)
string(REPLACE ";" "\n" files "${files}")
expect_lines("the package holds" "${files}"
"-rw-r--r-- root/root /usr/share/doc/d88cut/changelog.gz
-rw-r--r-- root/root /usr/share/doc/d88cut/copyright
-rw-r--r-- root/root /usr/share/man/man1/d88cut.1.gz
-rw-r--r-- root/root /usr/share/man/man1/d88info.1.gz
-rwxr-xr-x root/root /usr/bin/d88cut
-rwxr-xr-x root/root /usr/bin/d88info")

execute_process(COMMAND dpkg-deb -I "${deb}" OUTPUT_VARIABLE info COMMAND_ERROR_IS_FATAL ANY)
foreach(field "Package: d88cut" "Version: ${VERSION}" "Architecture: amd64" "Section: utils")
  if(NOT info MATCHES "\n ${field}\n")
    message(FATAL_ERROR "dpkg-deb -I lacks '${field}':\n${info}")
  endif()
endforeach()
if(NOT info MATCHES "\n Depends: ([^\n]*)\n")
  message(FATAL_ERROR "no Depends:\n${info}")
endif()
set(depends "${CMAKE_MATCH_1}")
# libarchive13: the programs read archives through Debian's libarchive;
# zlib1g and libnettle8: d88info's hashes are Debian's zlib's and nettle's;
# libexpat1: it reads the lists of known dumps through Debian's expat.
foreach(library libarchive13 zlib1g libexpat1 libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
    message(FATAL_ERROR "Depends lacks a versioned ${library}: ${depends}")
  endif()
endforeach()
# Every nettle symbol the programs use is in libnettle8 from its first
# version on (version 0 in its symbols file), so dpkg-shlibdeps asks none.
if(NOT depends MATCHES "(^|, )libnettle8( \\(>= [^)]+\\))?(,|$)")
  message(FATAL_ERROR "Depends lacks libnettle8: ${depends}")
endif()

# The changelog's top entry is this version; the copyright file is in
# Debian's machine-readable format.
set(unpacked "${BUILD_DIR}/package-check")
file(REMOVE_RECURSE "${unpacked}")
execute_process(COMMAND dpkg-deb -x "${deb}" "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -dc "${unpacked}/usr/share/doc/d88cut/changelog.gz" OUTPUT_VARIABLE changelog
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT changelog MATCHES "^d88cut \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog's top entry is not ${VERSION}:\n${changelog}")
endif()
file(STRINGS "${unpacked}/usr/share/doc/d88cut/copyright" format LIMIT_COUNT 1)
if(NOT format STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
  message(FATAL_ERROR "the copyright file is not machine-readable: ${format}")
endif()
message(STATUS "${deb}:\n${files}\nDepends: ${depends}")
