# cmake -DPACKAGES=... -DVERSION=... -DWINDOWS_ZIP=... -P release_checksums.cmake
# Copies the Windows zip next to the Debian package and the source tarball
# in PACKAGES, writes PACKAGES/SHA256SUMS over the three (sha256sum's
# format) and checks it with sha256sum -c.
set(names "d88cut_${VERSION}_amd64.deb" "d88cut-${VERSION}.tar.gz" "d88cut-${VERSION}-win64.zip")
if(NOT EXISTS "${WINDOWS_ZIP}")
  message(FATAL_ERROR "no ${WINDOWS_ZIP}: make it first with cmake --workflow --preset windows-package")
endif()
file(COPY "${WINDOWS_ZIP}" DESTINATION "${PACKAGES}")
set(sums "")
foreach(name IN LISTS names)
  if(NOT EXISTS "${PACKAGES}/${name}")
    message(FATAL_ERROR "no ${PACKAGES}/${name}")
  endif()
  file(SHA256 "${PACKAGES}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${PACKAGES}/SHA256SUMS" "${sums}")
execute_process(COMMAND sha256sum -c SHA256SUMS WORKING_DIRECTORY "${PACKAGES}" OUTPUT_VARIABLE checked
                ERROR_VARIABLE checked RESULT_VARIABLE status)
set(expected "")
foreach(name IN LISTS names)
  string(APPEND expected "${name}: OK\n")
endforeach()
if(NOT status EQUAL 0 OR NOT checked STREQUAL expected)
  message(FATAL_ERROR "sha256sum -c SHA256SUMS:\n${checked}")
endif()
message(STATUS "${PACKAGES}/SHA256SUMS:\n${sums}")
