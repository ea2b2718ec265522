# Fetches, unpacks and builds static libarchive with liblzma, libbz2 and
# (for the web) zlib, and d88info's nettle (MD5 and SHA-1 only) and expat,
# all from Debian's source packages, into PREFIX.
# Run as a script (cmake -P) at configure time, by libarchive_cross.cmake:
#   PLATFORM   windows (mingw-w64) or web (emscripten)
#   TOOLCHAIN  the toolchain file the sub-builds use
#   WORK       the folder that holds the sources and the sub-builds
#   PREFIX     where the libraries and headers go (lib/, include/)
#   JOBS       parallel jobs of each sub-build
# Every step leaves a stamp naming the inputs it was made from (this
# folder's files and the step's settings); a step whose stamp matches is
# skipped, so a second run fetches and builds nothing.
cmake_minimum_required(VERSION 3.25)
foreach(name PLATFORM TOOLCHAIN WORK PREFIX JOBS)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "build.cmake: ${name} is not set")
  endif()
endforeach()
set(here ${CMAKE_CURRENT_LIST_DIR})
include(${here}/fetch.cmake)

# What a change to the recipe (these files, the cached check results)
# invalidates: every step after the fetch.
set(recipe_files ${here}/build.cmake ${here}/fetch.cmake ${here}/bzip2/CMakeLists.txt
                 ${here}/zlib/CMakeLists.txt ${here}/nettle/CMakeLists.txt)
file(GLOB cache_files ${here}/${PLATFORM}/*.cache)
list(APPEND recipe_files ${cache_files})
set(recipe "${PLATFORM};${TOOLCHAIN}")
foreach(f IN LISTS recipe_files)
  file(SHA256 ${f} h)
  string(APPEND recipe ";${h}")
endforeach()
string(SHA256 recipe_hash "${recipe}")

# Returns in OUT whether step NAME's stamp holds KEY (so the step is done).
function(d88_step_done name key out)
  set(stamp ${WORK}/${PLATFORM}/stamps/${name})
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS ${stamp})
    file(READ ${stamp} old)
    if(old STREQUAL key)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(d88_step_finish name key)
  file(WRITE ${WORK}/${PLATFORM}/stamps/${name} "${key}")
endfunction()

# Runs a command; on failure prints its log and stops.
function(d88_run what log)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_FILE ${log} ERROR_FILE ${log}.err)
  if(NOT rc EQUAL 0)
    file(READ ${log} out)
    file(READ ${log}.err err)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

set(packages libarchive xz-utils bzip2 nettle expat)
if(PLATFORM STREQUAL "web")
  list(APPEND packages zlib)
endif()
d88_fetch_sources(${WORK}/src "${packages}")

# Configures and builds one CMake project in a build folder of its own
# (check results preset from CACHE, when given), builds BUILD (default:
# all) and installs COMPONENT (default: everything) into PREFIX, or nothing
# when COMPONENT is NONE; ARGS are more -D settings.
function(d88_sub_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;CACHE;BUILD;COMPONENT" "ARGS")
  set(key "${recipe_hash};${arg_SOURCE};${arg_ARGS}")
  d88_step_done(${name} "${key}" done)
  if(done)
    return()
  endif()
  message(STATUS "libarchive (${PLATFORM}): building ${name}")
  set(bin ${WORK}/${PLATFORM}/${name})
  file(REMOVE_RECURSE ${bin})
  file(MAKE_DIRECTORY ${bin})
  set(cache_args)
  if(arg_CACHE AND EXISTS ${arg_CACHE})
    set(cache_args -C ${arg_CACHE})
  endif()
  d88_run("configuring ${name}" ${bin}/configure.log
    ${CMAKE_COMMAND} ${cache_args} -S ${arg_SOURCE} -B ${bin} -G Ninja
      -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=MinSizeRel
      -DCMAKE_INSTALL_PREFIX=${PREFIX} -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
      ${arg_ARGS})
  set(build_args)
  if(arg_BUILD)
    set(build_args --target ${arg_BUILD})
  endif()
  d88_run("building ${name}" ${bin}/build.log ${CMAKE_COMMAND} --build ${bin} -j ${JOBS} ${build_args})
  if(NOT arg_COMPONENT STREQUAL "NONE")
    set(install_args)
    if(arg_COMPONENT)
      set(install_args --component ${arg_COMPONENT})
    endif()
    d88_run("installing ${name}" ${bin}/install.log ${CMAKE_COMMAND} --install ${bin} ${install_args})
  endif()
  d88_step_finish(${name} "${key}")
endfunction()

set(caches ${here}/${PLATFORM})
if(PLATFORM STREQUAL "web")
  d88_sub_build(zlib SOURCE ${here}/zlib ARGS -DSOURCE_DIR=${D88_SRC_zlib})
  set(zlib_library ${PREFIX}/lib/libz.a)
  set(zlib_include ${PREFIX}/include)
else()
  # Debian's libz-mingw-w64-dev; its import library must not be picked.
  set(zlib_library /usr/x86_64-w64-mingw32/lib/libz.a)
  set(zlib_include /usr/x86_64-w64-mingw32/include)
endif()
d88_sub_build(bzip2 SOURCE ${here}/bzip2 ARGS -DSOURCE_DIR=${D88_SRC_bzip2})

# liblzma only: the xz programs, their symlinks and the tests are not built.
d88_sub_build(xz SOURCE ${D88_SRC_xz-utils} CACHE ${caches}/xz.cache
  BUILD liblzma COMPONENT liblzma_Development
  ARGS -DCMAKE_C_BYTE_ORDER=LITTLE_ENDIAN -DCREATE_XZ_SYMLINKS=OFF -DCREATE_LZMA_SYMLINKS=OFF)

# The static library alone; its headers are copied by hand, since
# libarchive's install rules want the shared library too.
d88_sub_build(libarchive SOURCE ${D88_SRC_libarchive} CACHE ${caches}/libarchive.cache
  BUILD archive_static COMPONENT NONE
  ARGS
  -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF -DENABLE_INSTALL=OFF
  -DENABLE_WERROR=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF
  -DENABLE_CNG=OFF -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF
  -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF
  -DENABLE_XATTR=OFF -DENABLE_ACL=OFF -DPOSIX_REGEX_LIB=NONE
  -DZLIB_LIBRARY=${zlib_library} -DZLIB_INCLUDE_DIR=${zlib_include}
  -DBZIP2_LIBRARY_RELEASE=${PREFIX}/lib/libbz2.a -DBZIP2_INCLUDE_DIR=${PREFIX}/include
  -DLIBLZMA_LIBRARY=${PREFIX}/lib/liblzma.a -DLIBLZMA_INCLUDE_DIR=${PREFIX}/include
  # CMake 3.25 crashes running a test program when cross-compiling; its
  # answer (Debian's mingw zlib is not built with ZLIB_WINAPI) is given.
  -DZLIB_WINAPI_EXITCODE=1 -DZLIB_WINAPI_EXITCODE__TRYRUN_OUTPUT=)
file(GLOB built ${WORK}/${PLATFORM}/libarchive/libarchive/libarchive*.a)
file(COPY_FILE ${built} ${PREFIX}/lib/libarchive.a ONLY_IF_DIFFERENT)
file(COPY ${D88_SRC_libarchive}/libarchive/archive.h ${D88_SRC_libarchive}/libarchive/archive_entry.h
     DESTINATION ${PREFIX}/include)

# nettle: its MD5 and SHA-1 in portable C (no assembly, no public-key part).
d88_sub_build(nettle SOURCE ${here}/nettle ARGS -DSOURCE_DIR=${D88_SRC_nettle})

# expat: the static library alone. Debian's patches test XML_DTD == 1,
# which expat's CMake header defines with no value: it is given one.
set(expat_config ${D88_SRC_expat}/expat/expat_config.h.cmake)
file(READ ${expat_config} text)
string(REPLACE "#cmakedefine XML_DTD\n" "#cmakedefine XML_DTD 1\n" patched "${text}")
if(NOT patched STREQUAL text)
  file(WRITE ${expat_config} "${patched}")
endif()
d88_sub_build(expat SOURCE ${D88_SRC_expat}/expat
  ARGS -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF
       -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
       -DEXPAT_BUILD_FUZZERS=OFF
       # The lists need neither parameter entities nor namespaces; the
       # page's module stays smaller without them.
       -DEXPAT_DTD=OFF -DEXPAT_NS=OFF)
