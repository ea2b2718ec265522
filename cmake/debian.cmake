# What the Debian package needs beyond the install rules of packaging.cmake,
# so that lintian finds no error and no warning: the changelog made from
# CHANGELOG.md, the copyright file in Debian's machine-readable format made
# from LICENSE, and stripped programs.
set(debian_doc ${CMAKE_BINARY_DIR}/debian)

add_custom_command(OUTPUT ${debian_doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_doc}
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}" -DOUTPUT=${debian_doc}/changelog.gz
          -P ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_doc}/changelog.gz)

# LICENSE is "MIT License", a "Copyright (c) ..." line, then the licence's
# text: the copyright file gives them as Debian names them (Expat).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE is not the MIT licence with one copyright line")
endif()
set(holder "${CMAKE_MATCH_1}")
set(terms "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${debian_doc}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${terms}
")

install(FILES ${debian_doc}/changelog.gz ${debian_doc}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STRIP_FILES ON)
