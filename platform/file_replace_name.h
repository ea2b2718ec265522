// Inside platform/: the name of the temporary file a FileReplacement
// writes, on every platform, and what the stale ones of that form need.
#ifndef D88CUT_PLATFORM_FILE_REPLACE_NAME_H
#define D88CUT_PLATFORM_FILE_REPLACE_NAME_H

#include <cstddef>
#include <string>

// ".NAME.tmp-PID", then ".NAME.tmp-PID-1" and so on, beside target whose
// folder part (up to and with its last separator) is folderLength bytes
// long: never an output name.
inline std::string temporaryName(const std::string& target, std::size_t folderLength,
                                 unsigned long pid, int attempt) {
  std::string name = target.substr(0, folderLength) + "." + target.substr(folderLength) + ".tmp-" +
                     std::to_string(pid);
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name;
}

// True iff entry is a name temporaryName gives in a folder; then target
// is its NAME and pid its PID.
bool parseTemporaryName(const std::string& entry, std::string& target, unsigned long& pid);

// True iff a process of that id runs (or cannot be told not to).
bool processRuns(unsigned long pid);

// Removes the regular file at path, never what a link points to.
void removeStaleFile(const std::string& path);

#endif
