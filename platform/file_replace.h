// Writing a file under a name without ever opening that name: the bytes go
// to a new temporary file in the same folder, which is renamed over the name
// once it is complete and closed. So an earlier file of that name is
// replaced whole or not at all, and a link, FIFO or device standing under
// the name is replaced, never written through.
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

  // Creates the temporary file for target, ".NAME.tmp-PID" beside it, with
  // the permissions a new file gets by default (0666 less the umask on
  // POSIX). Returns false iff it cannot be created.
  bool begin(const std::string& target);
  // Returns false iff not all count bytes were written.
  bool write(const std::uint8_t* bytes, std::size_t count);
  // Closes the temporary file and renames it over the target in one step.
  // Returns false iff that failed; the temporary file is then gone.
  bool commit();
  // Closes and removes the temporary file, if there is one.
  void discard();

  // The code of lastSystemError of the last failure.
  int error() const { return error_; }

 private:
  bool close();

  std::string target_;
  std::string temporary_;
#ifdef _WIN32
  std::wstring wideTemporary_;
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  int error_ = 0;
};

// Makes an interrupt (SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ;
// Ctrl+C or a closed console on Windows) remove the temporary file in
// progress before the program ends as it would have. A signal that is
// ignored stays ignored. Call once, early in main.
void removeTemporaryFileOnInterrupt();

#endif
