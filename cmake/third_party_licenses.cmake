# The licences of the third-party code that a static build carries inside
# its programs (the Windows zip, the page). d88_write_licenses writes a
# folder: README.txt, the index (each library, its version, its licence,
# the file of its text, and the Debian source package that holds its
# source), and the texts, copied at configure time, nothing kept in this
# tree: a library built from a Debian source package (cmake/libarchive/)
# gives the licence files of that source; one that Debian's toolchain
# packages installed gives the copyright file of the package that holds it.
include_guard(GLOBAL)
# The pinned upstream tarballs (d88_PACKAGE_orig, d88_PACKAGE_orig_sha256).
include(${CMAKE_CURRENT_LIST_DIR}/libarchive/fetch.cmake)

# The libraries a build may link, by the file name of their static
# archive: the name shown, what the programs use it for, its licence
# (TERMS), the Debian source package the cross build builds it from and
# its licence files in that source, each with its name in the folder (of
# a library Debian installed, only that name is used).
set(d88_known_archives libarchive.a liblzma.a libbz2.a libz.a libnettle.a libexpat.a)
set(d88_license_libarchive.a
  NAME libarchive FOR "reading archives" PACKAGE libarchive
  TERMS "BSD 2-clause, a few files under other permissive terms, which the text lists"
  TEXTS COPYING libarchive.txt)
set(d88_license_liblzma.a
  NAME liblzma FOR "xz and LZMA in archives" PACKAGE xz-utils
  TERMS "public domain" TEXTS COPYING liblzma.txt)
set(d88_license_libbz2.a
  NAME libbzip2 FOR "bzip2 in archives" PACKAGE bzip2
  TERMS "bzip2's own BSD-style licence" TEXTS LICENSE bzip2.txt)
set(d88_license_libz.a
  NAME zlib FOR "deflate in archives, and CRC32" PACKAGE zlib
  TERMS "zlib licence" TEXTS LICENSE zlib.txt)
set(d88_license_libnettle.a
  NAME nettle FOR "MD5 and SHA-1" PACKAGE nettle
  TERMS "GNU LGPL version 3 or later, or GNU GPL version 2 or later: used here under the GNU LGPL version 3, which adds to the GNU GPL version 3"
  TEXTS COPYING.LESSERv3 nettle-LGPL-3.txt COPYINGv3 GPL-3.txt)
set(d88_license_libexpat.a
  NAME expat FOR "reading lists of known dumps (XML)" PACKAGE expat
  TERMS "MIT" TEXTS COPYING expat.txt)

# The toolchain's own code in every program: NAME, FOR, TERMS and TEXT
# (the text's name in the folder); d88_runtime_NAME_file a file of the
# Debian package that holds it, whose copyright file is the text, and
# d88_runtime_NAME_version_of_package set where the code's version is that
# of the binary package (the source package's is not).
if(EMSCRIPTEN)
  set(d88_runtimes emscripten)
  set(d88_runtime_emscripten
    NAME "emscripten's runtime and libraries"
    FOR "the module's JavaScript (d88.js), musl libc with its iconv tables, libc++, libc++abi, compiler-rt, dlmalloc"
    TERMS "MIT or NCSA (emscripten), MIT (musl), Apache 2.0 with the LLVM exception, which asks no notice of the compiled form (libc++, libc++abi, compiler-rt), public domain (dlmalloc)"
    TEXT emscripten.txt)
  # Debian's emscripten package holds the toolchain file.
  set(d88_runtime_emscripten_file ${CMAKE_TOOLCHAIN_FILE})
elseif(WIN32)
  set(d88_runtimes mingw-w64 gcc)
  set(d88_runtime_mingw-w64
    NAME "mingw-w64's runtime" FOR "the C runtime's start-up code and libraries, winpthreads (threads)"
    TERMS "ZPL 2.1 (the C runtime, whose binary copies carry its notice), MIT (winpthreads), a few files under other permissive terms"
    TEXT mingw-w64.txt)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread.a
                  OUTPUT_VARIABLE d88_runtime_mingw-w64_file OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(d88_runtime_gcc
    NAME "GCC's runtime" FOR "libstdc++ (C++) and libgcc"
    TERMS "GNU GPL version 3 or later with the GCC Runtime Library Exception 3.1, which lets programs built with GCC carry it under terms of their own (no notice asked)"
    TEXT gcc.txt)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE d88_runtime_gcc_file OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Debian's mingw-w64 GCC says it is 12.0.0; its package gives the release.
  set(d88_runtime_gcc_version_of_package TRUE)
endif()

# The files of the static libraries TARGETS link, however indirectly, in OUT.
function(d88_linked_archives out)
  set(queue ${ARGN})
  set(seen "")
  set(files "")
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^::@" OR item MATCHES "^\\$<")
      continue()
    endif()
    if(TARGET ${item})
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      get_target_property(type ${item} TYPE)
      get_target_property(imported ${item} IMPORTED)
      set(links "")
      if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(location ${item} IMPORTED_LOCATION)
        list(APPEND files ${location})
      elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${item} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      foreach(list_ links interface)
        if(${list_})
          list(APPEND queue ${${list_}})
        endif()
      endforeach()
    elseif(item MATCHES "\\.a$")
      list(APPEND files ${item})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# "3.6.2" of "1:3.6.2.dfsg-1+deb12u5": no epoch, no Debian revision, no
# mark of a repacked tarball.
function(d88_upstream_version out version)
  string(REGEX REPLACE "^[0-9]+:" "" version "${version}")
  string(REGEX REPLACE "-[^-]+$" "" version "${version}")
  string(REGEX REPLACE "[.+~]dfsg.*$" "" version "${version}")
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# The Debian source package of FILE, installed by a package: its name in
# OUT_NAME, its version in OUT_VERSION, the installed package's copyright
# file in OUT_TEXT, the installed package's own version in OUT_INSTALLED.
function(d88_installed_package file out_name out_version out_text out_installed)
  file(REAL_PATH ${file} file)
  execute_process(COMMAND dpkg-query -S ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE found
                  ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT found MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
    message(FATAL_ERROR "No Debian package holds ${file}, whose licence the release must carry: ${err}")
  endif()
  set(package ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version} \${Version}" ${package}
                  OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE " " ";" source "${source}")
  list(GET source 0 name)
  list(GET source 1 version)
  list(GET source 2 installed)
  set(${out_installed} ${installed} PARENT_SCOPE)
  set(text /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${text})
    message(FATAL_ERROR "${text} is missing (a machine that leaves /usr/share/doc out): "
                        "it is the licence of ${file}, which the release must carry")
  endif()
  set(${out_name} ${name} PARENT_SCOPE)
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_text} ${text} PARENT_SCOPE)
endfunction()

# Where a Debian source package's source is, at every version it had.
function(d88_source_lines out name version)
  string(REPLACE "+" "%2B" quoted "${version}")
  string(REPLACE ":" "%3A" quoted "${quoted}")
  string(CONCAT text "  source:  Debian's source package ${name} ${version},\n"
                     "           https://snapshot.debian.org/package/${name}/${quoted}/\n")
  set(${out} ${text} PARENT_SCOPE)
endfunction()

# d88_write_licenses(DIR dir CRLF on|off TITLE title HOLDER what OWN text
#                    PRESET preset REBUILD commands RESULT where
#                    TARGETS target...)
# Writes DIR afresh: README.txt and the texts of the libraries TARGETS link
# and of the toolchain's runtime. TITLE heads the index; HOLDER names what
# holds the libraries, OWN where d88cut's own licence is; PRESET, REBUILD
# and RESULT say how the release is built again with a nettle of one's own
# (when nettle is linked). With CRLF, every file has CRLF line ends.
function(d88_write_licenses)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DIR;CRLF;TITLE;HOLDER;OWN;PRESET;REBUILD;RESULT"
                        "TARGETS")
  file(REMOVE_RECURSE ${arg_DIR})
  file(MAKE_DIRECTORY ${arg_DIR})
  d88_linked_archives(linked ${arg_TARGETS})
  # In the order of d88_known_archives; one it lacks stops the configure.
  set(archives "")
  foreach(known IN LISTS d88_known_archives)
    foreach(archive IN LISTS linked)
      get_filename_component(file_name ${archive} NAME)
      if(file_name STREQUAL known)
        list(APPEND archives ${archive})
      endif()
    endforeach()
  endforeach()
  foreach(archive IN LISTS linked)
    if(NOT archive IN_LIST archives)
      message(FATAL_ERROR "${archive} is linked into ${arg_TARGETS}, but "
                          "cmake/third_party_licenses.cmake knows no licence of it")
    endif()
  endforeach()
  set(entries "")
  set(texts "")
  set(nettle FALSE)
  foreach(archive IN LISTS archives)
    get_filename_component(file_name ${archive} NAME)
    cmake_parse_arguments(lib "" "NAME;FOR;PACKAGE;TERMS" "TEXTS" ${d88_license_${file_name}})
    string(LENGTH "${d88_libarchive_prefix}/" prefix_length)
    string(SUBSTRING "${archive}" 0 ${prefix_length} archive_start)
    set(sources "")
    if(archive_start STREQUAL "${d88_libarchive_prefix}/")
      # Built by the cross build from the unpacked source package.
      set(source ${d88_libarchive_dir}/src/${lib_PACKAGE})
      file(STRINGS ${source}/debian/changelog first LIMIT_COUNT 1)
      if(NOT first MATCHES "^([^ ]+) \\(([^)]+)\\)")
        message(FATAL_ERROR "${source}/debian/changelog: no version in '${first}'")
      endif()
      set(package ${CMAKE_MATCH_1})
      set(package_version ${CMAKE_MATCH_2})
      set(from "")
      set(to "")
      set(pairs ${lib_TEXTS})
      while(pairs)
        list(POP_FRONT pairs one two)
        list(APPEND from ${source}/${one})
        list(APPEND to ${two})
      endwhile()
      d88_source_lines(sources ${package} ${package_version})
      if(DEFINED d88_${package}_orig)
        string(APPEND sources "           its upstream tarball ${d88_${package}_orig},\n"
                              "           SHA-256 ${d88_${package}_orig_sha256}\n")
      endif()
    else()
      # Installed by one of Debian's packages (mingw-w64's zlib).
      d88_installed_package(${archive} package package_version from installed)
      list(GET lib_TEXTS 1 to)
      d88_source_lines(sources ${package} ${package_version})
    endif()
    d88_upstream_version(version ${package_version})
    list(JOIN to ", " shown_texts)
    d88_wrapped(heading "" "${lib_NAME} ${version}, for ${lib_FOR}" "  ")
    d88_wrapped(terms "  licence: " "${lib_TERMS}" "           ")
    string(APPEND entries "${heading}${terms}  text:    ${shown_texts}\n${sources}\n")
    foreach(one two IN ZIP_LISTS from to)
      list(APPEND texts "${one}=${two}")
    endforeach()
    if(lib_NAME STREQUAL "nettle")
      set(nettle TRUE)
    endif()
  endforeach()
  foreach(runtime IN LISTS d88_runtimes)
    cmake_parse_arguments(lib "" "NAME;FOR;TERMS;TEXT" "" ${d88_runtime_${runtime}})
    d88_installed_package(${d88_runtime_${runtime}_file} package package_version from installed)
    d88_upstream_version(version ${package_version})
    if(d88_runtime_${runtime}_version_of_package)
      string(REGEX MATCH "^[0-9.]+" version "${installed}")
    endif()
    d88_source_lines(sources ${package} ${package_version})
    d88_wrapped(heading "" "${lib_NAME} ${version}: ${lib_FOR}" "  ")
    d88_wrapped(terms "  licence: " "${lib_TERMS}" "           ")
    string(APPEND entries "${heading}${terms}"
                          "  text:    ${lib_TEXT}, the copyright file of Debian's package\n"
                          "${sources}\n")
    list(APPEND texts "${from}=${lib_TEXT}")
  endforeach()

  string(LENGTH "${arg_TITLE}" title_length)
  string(REPEAT "=" ${title_length} rule)
  d88_wrapped(intro "" "The libraries below are linked statically into ${arg_HOLDER}, each \
under its own licence, whose text is the file named. Each was built from the source of the \
Debian source package named (snapshot.debian.org keeps every version of every package). \
d88cut itself is under the MIT licence (${arg_OWN})." "")
  set(index "${arg_TITLE}\n${rule}\n\n${intro}\n${entries}")
  if(nettle)
    set(stamps build/${arg_PRESET}/libarchive/${d88_libarchive_platform}/stamps)
    d88_wrapped(lgpl "" "The GNU LGPL lets you use ${arg_HOLDER} with a nettle of your own. \
Their whole source is the release's d88cut-${PROJECT_VERSION}.tar.gz, whose docs/building.md \
says how they are built. In its unpacked folder:" "")
    d88_wrapped(result "" "builds your nettle and links them with it (${arg_RESULT})." "")
    string(APPEND index "A nettle of your own\n--------------------\n\n${lgpl}\n"
      "  cmake --preset ${arg_PRESET}\n"
      "  # put your nettle's source in build/${arg_PRESET}/libarchive/src/nettle\n"
      "  # in place of Debian's, then:\n"
      "  rm ${stamps}/nettle\n"
      "  ${arg_REBUILD}\n\n${result}")
  endif()
  string(REGEX REPLACE "\n+$" "\n" index "${index}")
  d88_write_text(${arg_DIR}/README.txt "${index}" ${arg_CRLF})
  foreach(pair IN LISTS texts)
    string(REGEX MATCH "^(.*)=([^=]+)$" _ "${pair}")
    file(READ ${CMAKE_MATCH_1} text)
    d88_write_text(${arg_DIR}/${CMAKE_MATCH_2} "${text}" ${arg_CRLF})
  endforeach()
endfunction()

# LEAD and TEXT broken into lines of at most 76 characters at the spaces
# of TEXT, each line after the first starting with INDENT, and ending in a
# newline, in OUT.
function(d88_wrapped out lead text indent)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "${lead}")
  set(fresh TRUE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(fresh)
      string(APPEND line "${word}")
      set(fresh FALSE)
    elseif(length GREATER 76)
      string(APPEND lines "${line}\n")
      set(line "${indent}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${lines}${line}\n" PARENT_SCOPE)
endfunction()

function(d88_write_text path text crlf)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(crlf)
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${path} "${text}")
endfunction()
