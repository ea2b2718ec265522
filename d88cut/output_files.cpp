#include "d88cut/output_files.h"

#include <cstdio>

#include "platform/file_replace.h"
#include "platform/folder.h"
#include "platform/system_error.h"

void OutputFiles::reset() {
  folder_.clear();
  keepOld_ = false;
  hasImage_ = false;
  failures_ = 0;
}

void OutputFiles::setImage(const char* path) { hasImage_ = identifyFile(path, image_); }

const std::string& OutputFiles::pathFor(const char* name) {
  path_ = joinPath(folder_, name);
  return path_;
}

bool OutputFiles::mayReplace(const std::string& path) {
  const char* why = nullptr;
  if (hasImage_ && namesFile(path, image_)) {
    why = "it is the image being read";
  } else if (keepOld_ && entryExists(path)) {
    why = "it already exists";
  } else {
    return true;
  }
  lines_.flush();
  std::fprintf(stderr, "d88cut: not writing %s: %s\n", path.c_str(), why);
  ++failures_;
  return false;
}

bool OutputFiles::write(const std::string& path, const std::uint8_t* bytes, int count) {
  FileReplacement file;
  if (file.begin(path) && file.write(bytes, static_cast<std::size_t>(count)) && file.commit()) {
    return true;
  }
  lines_.flush();
  std::fprintf(stderr, "d88cut: cannot write %s: %s\n", path.c_str(),
               systemErrorText(file.error()).c_str());
  ++failures_;
  return false;
}
