# The target d88_hashes: CRC32 from zlib, MD5 and SHA-1 from nettle. On
# Linux Debian's zlib1g-dev and nettle-dev, linked dynamically (the .deb's
# Depends gains zlib1g and libnettle8 through dpkg-shlibdeps).
include_guard(GLOBAL)

if(NOT TARGET d88_hashes)
  find_package(ZLIB REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(D88_NETTLE REQUIRED IMPORTED_TARGET nettle)
  add_library(d88_hashes INTERFACE)
  target_link_libraries(d88_hashes INTERFACE ZLIB::ZLIB PkgConfig::D88_NETTLE)
endif()
