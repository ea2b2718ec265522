// Writing a file under a name without ever opening that name: the bytes go
// to a new temporary file in the same folder, which is renamed over the name
// once it is complete and closed. So an earlier file of that name is
// replaced whole or not at all, and a link, FIFO or device standing under
// the name is replaced, never written through. On Linux the temporary file
// has no name until it is complete (O_TMPFILE), so that a run killed while
// writing leaves nothing behind; elsewhere, and on a file system without
// such files, it is ".NAME.tmp-PID" beside the name; on Linux such a name
// stands only for the moment between naming a complete file and renaming
// it over an earlier one. A run killed in that moment (or, elsewhere, while
// writing) leaves it, and the next run that writes into the folder removes
// it (removeStaleTemporaryFiles). In the page's
// WebAssembly module, where no other program sees the files and no signal
// stops the run, a free name is written in place (created only while it is
// free, removed again on a failure); a name taken goes through the
// temporary file as everywhere.
#ifndef D88CUT_PLATFORM_FILE_REPLACE_H
#define D88CUT_PLATFORM_FILE_REPLACE_H

#include <cstddef>
#include <cstdint>
#include <string>

class FileReplacement {
 public:
  FileReplacement() = default;
  // Removes a temporary file that was not committed.
  ~FileReplacement() { discard(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file for target. It gets the permission bits of
  // the file under target, its owner and group where the runner may set
  // them, and on Linux its access control list and its extended attributes
  // in the user namespace (POSIX); when no file stands there, the
  // permissions a new file gets by default (0666 less the umask on POSIX,
  // and a set-group-ID folder's group). Set-user-ID and set-group-ID bits
  // are not carried. Returns false iff it cannot be created.
  bool begin(const std::string& target);
  // Returns false iff not all count bytes were written.
  bool write(const std::uint8_t* bytes, std::size_t count);
  // Closes the temporary file and renames it over the target in one step;
  // unless overwrite, only if nothing stands under the target at that
  // moment. Returns false iff that failed (existed() tells whether
  // something stood there); the temporary file is then gone.
  bool commit(bool overwrite = true);
  // Closes and removes the temporary file, if there is one.
  void discard();

  // The code of lastSystemError of the last failure.
  int error() const { return error_; }
  // True iff the last commit without overwrite found an entry under the
  // target.
  bool existed() const { return existed_; }
  // The code of why an access control list or extended attribute of the
  // replaced file could not be given to the new one, 0 when all were (or
  // there were none). The new file's permissions are then no wider, for
  // any user, than the old one gave.
  int attributesLost() const { return attributesLost_; }

 private:
  bool close();

  std::string target_;
  std::string temporary_;
#ifdef _WIN32
  std::wstring wideTemporary_;
  void* handle_ = nullptr;
#else
  // Puts the complete file under the target. Returns 0, or the errno of the
  // failure (EEXIST when !overwrite and something stands there).
  int place(bool overwrite);
  bool takeOverAttributes(const std::string& target);
  int fd_ = -1;
  bool pending_ = false;     // a temporary file is open or named
  bool unnamed_ = false;     // it is an O_TMPFILE
  bool inPlace_ = false;     // it is the target itself, created free
  bool targetFree_ = false;  // nothing stood under the target at begin
#endif
  bool existed_ = false;
  int error_ = 0;
  int attributesLost_ = 0;
};

// Removes the temporary files of this form in folder ("" the working
// folder) that runs which no longer run left behind: ".NAME.tmp-PID" (and
// ".NAME.tmp-PID-N") with isTarget(NAME) true, a regular file, whose PID is
// no running process. Those of running programs, and anything else, stay.
void removeStaleTemporaryFiles(const std::string& folder,
                               bool (*isTarget)(const std::string& name));

// Makes every signal whose default ends the program (SIGHUP, SIGINT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, the real-time signals, the
// faults ...; all but SIGKILL; Ctrl+C or a closed console on Windows) remove
// the temporary file in progress before the program ends as it would have,
// through the handler that was there before. A signal that is ignored stays
// ignored. Call once, early in main.
void removeTemporaryFileOnInterrupt();

#endif
