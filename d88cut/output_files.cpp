/*
 * Decides whether a file may go into the output folder, writes it there, and reports and counts
 * what is refused or fails. pathFor stores the path that refusal, mayWrite, listingRefusal and
 * write then act on, so it has to be called first. mayWrite and listingRefusal both build on
 * refusal; write and listingRefusal add to written_, which refusal consults when old files are
 * kept. Names refused because of the folder gather in notWritten_ until endOfSequence prints them
 * in one line.
 */
#include "d88cut/output_files.h"

#include <cstdio>

#include "common/messages.h"
#include "common/shown_path.h"
#include "d88cut/extraction.h"
#include "platform/console.h"
#include "platform/file_replace.h"
#include "platform/folder.h"
#include "platform/system_error.h"
#include "platform/write_access.h"

namespace {

// mayWrite compares addresses, not text, to tell these reasons from system errors, so refusal has
// to return these very arrays and not a copy in reason_.
constexpr char kExists[] = "it already exists";
constexpr char kImage[] = "it is the image being read";
constexpr char kRunImage[] = "it is an image this run reads";

// The folder as messages name it: "." for the working folder.
std::string shownFolder(const std::string& folder) {
  return folder.empty() ? std::string(".") : shownPath(folder);
}

}  // namespace

void OutputFiles::reset() {
  setFolder("");
  keepOld_ = false;
  hasImage_ = false;
  failures_ = 0;
}

void OutputFiles::setFolder(const std::string& folder) {
  // Setting the same folder again keeps the cached check and the said flags, so two images into
  // one refusing folder report it once. After a real change, names still waiting in notWritten_
  // are dropped; endOfSequence has to run before it.
  if (folder == folder_ && folderChecked_) return;
  folder_ = folder;
  folderChecked_ = false;
  folderSaid_ = false;
  namesSaid_ = false;
  notWritten_.clear();
}

void OutputFiles::setImage(const char* path) { hasImage_ = identifyFile(path, image_); }

void OutputFiles::addRunImage(const std::string& path) {
  FileIdentity identity;
  // Keyed by volume and file, so another spelling of the path or a hard link to the image matches
  // too. A path that cannot be identified adds nothing.
  if (identifyFile(path, identity)) runImages_.emplace(identity.volume, identity.file);
}

const std::string& OutputFiles::pathFor(const char* name) {
  name_ = name;
  path_ = joinPath(folder_, name);
  return path_;
}

int OutputFiles::folderError() {
  if (!folderChecked_) {
    folderError_ = folderRefusesFiles(folder_);
    folderChecked_ = true;
  }
  return folderError_;
}

const char* OutputFiles::refusal() {
  folderRefused_ = false;
  if (const int error = folderError()) {
    folderRefused_ = true;
    reason_ = systemErrorText(error);
    return reason_.c_str();
  }
  if (hasImage_ && namesFile(path_, image_)) return kImage;
  FileIdentity standing;
  if (!runImages_.empty() && identifyFile(path_, standing) &&
      runImages_.count({standing.volume, standing.file}) != 0) {
    return kRunImage;
  }
  // written_ matters for a listing, which puts nothing on disk: if two disks both hold BIOS, the
  // second is refused although no entry exists yet.
  if (keepOld_ && (written_.count(path_) != 0 || entryExists(path_))) return kExists;
  if (const int error = entryRefusesReplacement(folder_, path_)) {
    reason_ = systemErrorText(error);
    return reason_.c_str();
  }
  return nullptr;
}

const char* OutputFiles::listingRefusal() {
  const char* why = refusal();
  if (why == nullptr) {
    written_.insert(path_);
    return nullptr;
  }
  ++failures_;
  if (folderRefused_ && !folderSaid_) {
    folderSaid_ = true;
    lines_.flush();
    printMessage("cannot write into %s: %s\n", shownFolder(folder_).c_str(), why);
  }
  return why;
}

bool OutputFiles::mayWrite() {
  const char* why = refusal();
  if (why == nullptr) return true;
  ++failures_;
  if (folderRefused_) {
    if (!folderSaid_) {
      folderSaid_ = true;
      lines_.flush();
      printMessage("cannot write into %s: %s\n", shownFolder(folder_).c_str(), why);
    }
    if (!namesSaid_) notWritten_.push_back(name_);
    return false;
  }
  lines_.flush();
  printMessage("%s %s: %s\n",
               why == kImage || why == kRunImage || why == kExists ? "not writing" : "cannot write",
               shownPath(path_).c_str(), why);
  return false;
}

bool OutputFiles::write(const std::uint8_t* bytes, int count) {
  // insert gives true the first time a folder is seen. reset leaves cleaned_ alone, so returning
  // to a folder does not scan it again.
  if (cleaned_.insert(folder_).second) removeStaleTemporaryFiles(folder_, isCutFileName);
  FileReplacement file;
  if (file.begin(path_) && file.write(bytes, static_cast<std::size_t>(count)) &&
      file.commit(!keepOld_)) {
    written_.insert(path_);
    if (recorded_ != nullptr) recorded_->push_back(path_);
    if (file.attributesLost() != 0 && !attributesSaid_) {
      attributesSaid_ = true;
      lines_.flush();
      printMessage(
          "warning: %s: the file system kept no access control list or extended "
          "attribute of the file replaced (%s); replaced files get no wider permissions "
          "than they had\n",
          shownPath(path_).c_str(), systemErrorText(file.attributesLost()).c_str());
    }
    return true;
  }
  lines_.flush();
  ++failures_;
  if (file.existed()) {
    // It appeared after mayWrite looked.
    printMessage("not writing %s: %s\n", shownPath(path_).c_str(), kExists);
    return false;
  }
  printMessage("cannot write %s: %s\n", shownPath(path_).c_str(),
               systemErrorText(file.error()).c_str());
  return false;
}

void OutputFiles::endOfSequence() {
  if (notWritten_.empty()) return;
  std::string names;
  for (const std::string& name : notWritten_) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  notWritten_.clear();
  // Set only after names were printed; from then on mayWrite stops collecting names for this
  // folder.
  namesSaid_ = true;
  lines_.flush();
  printMessage("not written into %s: %s\n", shownFolder(folder_).c_str(), names.c_str());
}
