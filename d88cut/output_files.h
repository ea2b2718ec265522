// Where d88cut's files go and how each one is written: into the output
// folder, through a temporary file renamed over the name, never over the
// image being read and, when old files are kept, never over an existing
// entry. Whether a file would be written is decided by one question, which
// a listing asks as the run does; every refusal and failure is reported and
// counted.
#ifndef D88CUT_D88CUT_OUTPUT_FILES_H
#define D88CUT_D88CUT_OUTPUT_FILES_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "d88cut/lines.h"
#include "platform/file_identity.h"

class OutputFiles {
 public:
  // Each message is preceded by a flush of lines.
  explicit OutputFiles(Lines& lines) : lines_(lines) {}

  // Back to the start of an image: the working folder, old files replaced,
  // no image, no failures. What earlier images wrote stays remembered.
  void reset();
  // "" is the working folder.
  void setFolder(const std::string& folder);
  const std::string& folder() const { return folder_; }
  void keepOldFiles(bool keep) { keepOld_ = keep; }
  // The image being read: a name of that file is never written.
  void setImage(const char* path);
  // An image the run reads later (or read before): a name of that file is
  // never written either. Kept over reset().
  void addRunImage(const std::string& path);

  // The path of the file `name` in the output folder. The result is valid
  // until the next call.
  const std::string& pathFor(const char* name);

  // Why the file of the last pathFor would not be written, asked in this
  // order: the output folder takes no files (the runner's rights, an
  // immutable folder); the path names the image being read (or links to
  // it) or another image of the run; old files are kept and something stands under it, or an
  // earlier disk of this run wrote (or, listing, would write) it; what stands under it cannot be
  // replaced (a folder, an immutable file). Null when it would be written. The text is valid until
  // the next call.
  const char* refusal();

  // A listing's question: refusal(), counted as the run would count it;
  // when there is none, the path counts as written by this run. Says once
  // for the folder "d88cut: cannot write into DIR: REASON" when the folder
  // is the reason.
  const char* listingRefusal();

  // The run's question before it writes: true iff refusal() has none.
  // Otherwise it is reported and counted: "d88cut: not writing PATH:
  // REASON" for the image and a kept file, "d88cut: cannot write PATH:
  // REASON" for what cannot be replaced, and for a folder that takes no
  // files "d88cut: cannot write into DIR: REASON" once, its names at
  // endOfSequence.
  bool mayWrite();

  // Writes count bytes as the file of the last pathFor; when old files are
  // kept, only if nothing stands under it when it is put in place. Before
  // the first file of a folder, the temporary files that runs no longer
  // running left there are removed. Returns false iff the write failed;
  // then "d88cut: cannot write PATH: REASON" (or the refusal of what
  // appeared meanwhile) is reported and counted, and an earlier file of
  // that name is as it was. Where the file system keeps no access control
  // list or extended attribute of a replaced file, that is said once a
  // run.
  bool write(const std::uint8_t* bytes, int count);

  // After each disk's files: "d88cut: not written into DIR: NAME, NAME..."
  // for the names a folder that takes no files refused, once a folder.
  void endOfSequence();

  // From now on each path written is added to paths, in the order written
  // (a path written again once more); nullptr: none are.
  void recordWrites(std::vector<std::string>* paths) { recorded_ = paths; }

  // Counts a failure reported elsewhere.
  void countFailure() { ++failures_; }
  int failures() const { return failures_; }

 private:
  // The code folderRefusesFiles gives the output folder, asked once.
  int folderError();

  Lines& lines_;
  std::string folder_;
  std::string name_;
  std::string path_;
  std::string reason_;
  bool keepOld_ = false;
  bool hasImage_ = false;
  FileIdentity image_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> runImages_;  // volume, file
  int failures_ = 0;
  bool folderChecked_ = false;
  int folderError_ = 0;
  bool folderRefused_ = false;  // the reason is the folder's
  bool folderSaid_ = false;
  bool namesSaid_ = false;               // later disks into the folder add none
  std::vector<std::string> notWritten_;  // names the folder refused
  std::set<std::string> written_;        // paths this run wrote (or would)
  std::set<std::string> cleaned_;        // folders rid of dead runs' files
  bool attributesSaid_ = false;
  std::vector<std::string>* recorded_ = nullptr;
};

#endif
