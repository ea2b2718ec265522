#include "d88cut/output_files.h"

#include <cstdio>

#include "common/messages.h"
#include "common/shown_path.h"
#include "platform/console.h"
#include "platform/file_replace.h"
#include "platform/folder.h"
#include "platform/system_error.h"

namespace {

constexpr char kExists[] = "it already exists";

}  // namespace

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

const char* OutputFiles::refusal(const std::string& path) const {
  if (hasImage_ && namesFile(path, image_)) return "it is the image being read";
  if (keepOld_ && entryExists(path)) return kExists;
  return nullptr;
}

bool OutputFiles::mayReplace(const std::string& path) {
  const char* why = refusal(path);
  if (why == nullptr) return true;
  lines_.flush();
  printMessage("not writing %s: %s\n", shownPath(path).c_str(), why);
  ++failures_;
  return false;
}

bool OutputFiles::write(const std::string& path, const std::uint8_t* bytes, int count) {
  FileReplacement file;
  if (file.begin(path) && file.write(bytes, static_cast<std::size_t>(count)) &&
      file.commit(!keepOld_)) {
    return true;
  }
  lines_.flush();
  ++failures_;
  if (file.existed()) {
    // It appeared after mayReplace looked.
    printMessage("not writing %s: %s\n", shownPath(path).c_str(), kExists);
    return false;
  }
  printMessage("cannot write %s: %s\n", shownPath(path).c_str(),
               systemErrorText(file.error()).c_str());
  return false;
}
