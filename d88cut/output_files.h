// Where d88cut's files go and how each one is written: into the output
// folder, through a temporary file renamed over the name, never over the
// image being read and, when old files are kept, never over an existing
// entry. Every refusal and failure is reported and counted.
#ifndef D88CUT_D88CUT_OUTPUT_FILES_H
#define D88CUT_D88CUT_OUTPUT_FILES_H

#include <cstdint>
#include <string>

#include "d88cut/lines.h"
#include "platform/file_identity.h"

class OutputFiles {
 public:
  // Each message is preceded by a flush of lines.
  explicit OutputFiles(Lines& lines) : lines_(lines) {}

  // Back to the start of a run: the working folder, old files replaced, no
  // image, no failures.
  void reset();
  // "" is the working folder.
  void setFolder(const std::string& folder) { folder_ = folder; }
  const std::string& folder() const { return folder_; }
  void keepOldFiles(bool keep) { keepOld_ = keep; }
  // The image being read: a name of that file is never written.
  void setImage(const char* path);

  // The path of the file `name` in the output folder. The result is valid
  // until the next call.
  const std::string& pathFor(const char* name);

  // Why path may not be replaced: "it is the image being read" when it
  // names the image (or links to it), and, when old files are kept, "it
  // already exists" when anything stands under it. Null when it may be.
  const char* refusal(const std::string& path) const;

  // Returns true iff path may be replaced. Otherwise the refusal is
  // reported ("d88cut: not writing PATH: REASON") and counted.
  bool mayReplace(const std::string& path);

  // Writes count bytes as the file path; when old files are kept, only if
  // nothing stands under path when it is put in place. Returns false iff
  // that failed; then "d88cut: cannot write PATH: REASON" (or the refusal
  // of what appeared meanwhile) is reported and counted, and an earlier
  // file of that name is as it was.
  bool write(const std::string& path, const std::uint8_t* bytes, int count);

  // Counts a failure reported elsewhere.
  void countFailure() { ++failures_; }
  int failures() const { return failures_; }

 private:
  Lines& lines_;
  std::string folder_;
  std::string path_;
  bool keepOld_ = false;
  bool hasImage_ = false;
  FileIdentity image_;
  int failures_ = 0;
};

#endif
