# The release files beside the Debian package, as tests of the package
# build: lintian on the .deb (an error or a warning fails), the source
# tarball d88cut-VERSION.tar.gz from the committed tree, and SHA256SUMS over
# the .deb, the tarball and the Windows zip of a windows-package build. The
# package test preset leaves SHA256SUMS out; the release one runs it too.
# CI (CI=true) installs lintian and must not go without it.
if(DEFINED ENV{CI} AND "$ENV{CI}")
  set(lintian_required REQUIRED)
endif()
find_program(D88CUT_LINTIAN lintian ${lintian_required})
if(D88CUT_LINTIAN)
  add_test(NAME lintian
    COMMAND ${D88CUT_LINTIAN} --fail-on error,warning ${CMAKE_BINARY_DIR}/packages/d88cut_${PROJECT_VERSION}_amd64.deb)
  set_tests_properties(lintian PROPERTIES FIXTURES_REQUIRED deb)
else()
  message(STATUS "lintian not found: the package build does not lint the .deb")
endif()
set_tests_properties(package PROPERTIES FIXTURES_SETUP deb)

# A tree without git (unpacked from the tarball itself) makes no tarball.
if(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_test(NAME source_tarball
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
            -DOUTPUT_DIR=${CMAKE_BINARY_DIR}/packages -P ${PROJECT_SOURCE_DIR}/testing/source_tarball.cmake)
  # After the package test, which empties packages/.
  set_tests_properties(source_tarball PROPERTIES FIXTURES_REQUIRED deb FIXTURES_SETUP tarball)

  set(D88CUT_WINDOWS_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/build/windows-package CACHE PATH
      "Build folder of the windows-package preset, whose zip SHA256SUMS covers")
  add_test(NAME release_checksums
    COMMAND ${CMAKE_COMMAND} -DPACKAGES=${CMAKE_BINARY_DIR}/packages -DVERSION=${PROJECT_VERSION}
            -DWINDOWS_ZIP=${D88CUT_WINDOWS_PACKAGE_DIR}/packages/d88cut-${PROJECT_VERSION}-win64.zip
            -P ${PROJECT_SOURCE_DIR}/testing/release_checksums.cmake)
  set_tests_properties(release_checksums PROPERTIES FIXTURES_REQUIRED "deb;tarball")
endif()
