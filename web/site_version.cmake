# Writes SITE/site_version.js: the site's version (a hash of the hashes of
# FILES, each a file of SITE) and its files, for the service worker.
# cmake -DSITE=folder -DFILES=a;b;c -P site_version.cmake
set(hashes "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND names "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
list(JOIN names ", " names)
file(WRITE "${SITE}/site_version.js"
  "// Written by the build: the site's version and its files.\n"
  "self.kSite = { version: '${version}', files: [${names}] };\n")
