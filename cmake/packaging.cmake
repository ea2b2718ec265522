# Install rules and release packages (cpack from a release build).
#   Linux:   bin/d88cut, bin/d88info, share/man/man1/d88cut.1.gz and
#            d88info.1.gz, share/doc/d88cut/copyright and changelog.gz
#            (cmake/debian.cmake); cpack makes
#            d88cut_VERSION_amd64.deb.
#   Windows: d88cut.exe, d88info.exe, README.md, LICENSE, and the man pages
#            as plain UTF-8 text (d88cut.txt, d88info.txt) in one folder;
#            cpack makes d88cut-VERSION-win64.zip.
include(GNUInstallDirs)
set(man_pages d88cut d88info)

if(WIN32)
  find_program(D88CUT_GROFF groff REQUIRED)
  set(man_texts "")
  foreach(page ${man_pages})
    set(text ${CMAKE_BINARY_DIR}/man/${page}.txt)
    # -k reads the page's UTF-8; -P-cbu: no escape sequences, no overstrikes.
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${D88CUT_GROFF} -k -man -Tutf8 -P-cbu -rHY=0 ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${text}
      DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
      COMMENT "Rendering the man page ${page}.1 as text")
    list(APPEND man_texts ${text})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_texts})
  install(TARGETS d88cut d88info RUNTIME DESTINATION .)
  install(FILES README.md LICENSE ${man_texts} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Debian wants man pages compressed with gzip -9n (no name, no time).
  set(man_gz "")
  foreach(page ${man_pages})
    set(gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${gz}
      DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1
      COMMENT "Compressing the man page ${page}.1")
    list(APPEND man_gz ${gz})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_gz})
  install(TARGETS d88cut d88info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends from the libraries the programs link, as dpkg-shlibdeps
  # (dpkg-dev) finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "d88cut")
set(CPACK_PACKAGE_CONTACT "d88cut maintainers <maintainers@users.noreply.c-seed-5d055eb2.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut the system files of an RIV3 A-DISK out of D88 disk images")
# Lines of at most 80 columns, as Debian's package description wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "d88cut cuts the 33 system files of an RIV3 A-DISK out of a D88 floppy-disk
image; d88info shows what is on a D88 image and why each disk is or is not
recognised.")
if(NOT WIN32)
  # The changelog, the copyright file, stripping.
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
