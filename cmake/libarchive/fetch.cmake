# Debian source packages fetched with apt through a private deb-src list:
# apt checks the signed index with the machine's trusted Debian keys, the
# lists and caches stay in the given folder, and nothing of the machine's
# own apt state changes. Used by build.cmake.

# The archive the sources come from (bookworm, as the machine's toolchain).
if(NOT D88_DEBIAN_MIRROR)
  set(D88_DEBIAN_MIRROR http://deb.debian.org)
endif()
set(d88_debian_keyring /usr/share/keyrings/debian-archive-keyring.gpg)

# The upstream tarballs of the libraries the programs link, the same for
# every Debian revision of bookworm: libarchive, and d88info's nettle (MD5,
# SHA-1) and expat (XML).
set(d88_libarchive_orig libarchive_3.6.2.orig.tar.xz)
set(d88_libarchive_orig_sha256 9e2c1b80d5fbe59b61308fdfab6c79b5021d7ff4ff2489fb12daf0a96a83551d)
set(d88_nettle_orig nettle_3.8.1.orig.tar.gz)
set(d88_nettle_orig_sha256 364f3e2b77cd7dcde83fd7c45219c834e54b0c75e428b6f894a23d12dd41cbfe)
set(d88_expat_orig expat_2.5.0.orig.tar.gz)
set(d88_expat_orig_sha256 ab00ee05c7067fd10a35c5d2a4922ebba746ddd50ff83b79c828da17bbdf1757)

# Fetches and unpacks each source package of PACKAGES into DIR (once: a
# package already unpacked there is left as it is) and sets D88_SRC_<name>
# in the caller to its unpacked folder.
function(d88_fetch_sources dir packages)
  set(apt_dir ${dir}/apt)
  set(apt_options
    -o Dir::Etc::sourcelist=${apt_dir}/sources.list -o Dir::Etc::sourceparts=${apt_dir}/none
    -o Dir::State::Lists=${apt_dir}/lists -o Dir::Cache=${apt_dir}/cache
    -o Debug::NoLocking=1 -qq)
  set(need_update TRUE)
  foreach(package IN LISTS packages)
    set(stamp ${dir}/${package}.unpacked)
    if(EXISTS ${stamp})
      file(READ ${stamp} unpacked)
      set(D88_SRC_${package} ${unpacked} PARENT_SCOPE)
      continue()
    endif()
    if(need_update)
      d88_apt_update(${apt_dir} "${apt_options}")
      set(need_update FALSE)
    endif()
    set(download ${dir}/${package}.download)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    # The newest revision first; the release's own when the mirror no
    # longer serves that one.
    set(fetched FALSE)
    foreach(name ${package} ${package}/bookworm)
      execute_process(COMMAND apt-get ${apt_options} source --download-only ${name}
        WORKING_DIRECTORY ${download} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
      if(rc EQUAL 0)
        set(fetched TRUE)
        break()
      endif()
      file(GLOB partial ${download}/*)
      if(partial)
        file(REMOVE ${partial})
      endif()
    endforeach()
    if(NOT fetched)
      message(FATAL_ERROR "Could not fetch Debian's source package ${package}:\n${out}\n${err}")
    endif()
    if(DEFINED d88_${package}_orig)
      set(orig ${d88_${package}_orig})
      file(SHA256 ${download}/${orig} sha256)
      if(NOT sha256 STREQUAL d88_${package}_orig_sha256)
        message(FATAL_ERROR "${orig}: SHA-256 ${sha256}, expected ${d88_${package}_orig_sha256}")
      endif()
    endif()
    file(GLOB dsc ${download}/*.dsc)
    set(unpacked ${dir}/${package})
    file(REMOVE_RECURSE ${unpacked})
    # dpkg-source checks the files against the .dsc and applies Debian's
    # patches.
    execute_process(COMMAND dpkg-source --no-copy -x ${dsc} ${unpacked}
      WORKING_DIRECTORY ${download} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-source -x ${dsc} failed:\n${out}\n${err}")
    endif()
    if(package STREQUAL "libarchive")
      d88_patch_libarchive(${unpacked})
    endif()
    file(WRITE ${stamp} ${unpacked})
    set(D88_SRC_${package} ${unpacked} PARENT_SCOPE)
  endforeach()
endfunction()

function(d88_apt_update apt_dir apt_options)
  file(MAKE_DIRECTORY ${apt_dir}/lists/partial ${apt_dir}/cache/archives/partial ${apt_dir}/none)
  set(src "deb-src [signed-by=${d88_debian_keyring}]")
  file(WRITE ${apt_dir}/sources.list
    "${src} ${D88_DEBIAN_MIRROR}/debian bookworm main\n"
    "${src} ${D88_DEBIAN_MIRROR}/debian bookworm-updates main\n"
    "${src} ${D88_DEBIAN_MIRROR}/debian-security bookworm-security main\n")
  message(STATUS "Fetching the index of Debian's bookworm sources")
  execute_process(COMMAND apt-get ${apt_options} update
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # apt-get update exits 0 on an index it could not fetch or check: a
  # warning or error line says so.
  if(NOT rc EQUAL 0 OR err MATCHES "(^|\n)(E: |W: (Failed to fetch|GPG error|The repository|Some index files))")
    message(FATAL_ERROR "apt-get update of the deb-src list failed:\n${out}\n${err}")
  endif()
endfunction()

# For emscripten, which CMake counts as neither WIN32 nor a system whose
# static and shared libraries may share a name: the static library keeps
# its own name.
function(d88_patch_libarchive source)
  set(file ${source}/libarchive/CMakeLists.txt)
  file(READ ${file} text)
  string(REPLACE "IF(NOT WIN32 OR CYGWIN)\n  SET_TARGET_PROPERTIES(archive_static PROPERTIES OUTPUT_NAME archive)"
                 "IF((NOT WIN32 OR CYGWIN) AND NOT EMSCRIPTEN)\n  SET_TARGET_PROPERTIES(archive_static PROPERTIES OUTPUT_NAME archive)"
                 patched "${text}")
  if(patched STREQUAL text)
    message(FATAL_ERROR "${file}: the line naming archive_static's output was not found")
  endif()
  file(WRITE ${file} "${patched}")
endfunction()
