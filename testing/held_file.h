// For the tests of why a file cannot be replaced: a file held open as
// another program holds it, and a read-only file.
#ifndef D88CUT_TESTING_HELD_FILE_H
#define D88CUT_TESTING_HELD_FILE_H

#include <string>

// Holds the file at path open, sharing nothing with other openers, while
// it lives. Windows refuses to replace such a file; POSIX has no such
// hold, and there held() is false.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  // Closes the handle on Windows; trivial on POSIX, where nothing is held.
  ~HeldFile();  // NOLINT(performance-trivially-destructible)
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// Windows refuses to replace a read-only file; a POSIX rename replaces the
// name whatever the file's mode.
#ifdef _WIN32
inline constexpr bool kReadOnlyStopsReplacement = true;
#else
inline constexpr bool kReadOnlyStopsReplacement = false;
#endif

// Marks the file read-only (the read-only attribute on Windows, mode 0444
// on POSIX). Returns false iff that failed.
bool makeReadOnly(const std::string& path);

// Clears what makeReadOnly set, so that the file can be removed.
void makeWritable(const std::string& path);

#endif
