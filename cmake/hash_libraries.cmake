# d88info's libraries besides libarchive: the target d88_hashes (CRC32 from
# zlib, MD5 and SHA-1 from nettle) and d88_expat (the XML parser of the
# lists of known dumps). On Linux Debian's zlib1g-dev, nettle-dev and
# libexpat1-dev, linked dynamically (the .deb's Depends gains zlib1g,
# libnettle8 and libexpat1 through dpkg-shlibdeps). For Windows and the web
# the static libraries cmake/libarchive_cross.cmake builds from Debian's
# sources beside libarchive's.
include_guard(GLOBAL)

if(TARGET d88_hashes)
  return()
endif()
add_library(d88_hashes INTERFACE)
add_library(d88_expat INTERFACE)
if(WIN32 OR EMSCRIPTEN)
  if(NOT TARGET d88_libarchive)
    message(FATAL_ERROR "The Windows and web builds take nettle and expat from the cross build "
                        "of libarchive: configure with D88_WITH_ARCHIVES on")
  endif()
  target_include_directories(d88_hashes INTERFACE ${d88_libarchive_prefix}/include)
  target_link_libraries(d88_hashes INTERFACE ${d88_libarchive_prefix}/lib/libnettle.a ${d88_zlib})
  target_include_directories(d88_expat INTERFACE ${d88_libarchive_prefix}/include)
  target_link_libraries(d88_expat INTERFACE ${d88_libarchive_prefix}/lib/libexpat.a)
  # expat.h declares its functions dllimport unless told the library is static.
  target_compile_definitions(d88_expat INTERFACE $<$<BOOL:${WIN32}>:XML_STATIC>)
else()
  find_package(ZLIB REQUIRED)
  find_package(EXPAT REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(D88_NETTLE REQUIRED IMPORTED_TARGET nettle)
  target_link_libraries(d88_hashes INTERFACE ZLIB::ZLIB PkgConfig::D88_NETTLE)
  target_link_libraries(d88_expat INTERFACE EXPAT::EXPAT)
endif()
