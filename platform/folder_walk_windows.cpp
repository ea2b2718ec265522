// Built for Windows only (CMake chooses it); the guard leaves it empty to the
// static checks that run on POSIX.
#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "platform/folder_walk.h"
#include "platform/wide_path.h"

namespace {

// A length of -1 makes the size count the ending NUL: "ab" gives 3, and the text is cut back to 2
// after the conversion. A failed conversion gives an empty name.
std::string narrowName(const wchar_t* name) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

// A reparse point that is a folder (a link or a junction) is never
// entered; one that is a file is read through.
EntryKind kindOf(const WIN32_FIND_DATAW& found) {
  const DWORD attributes = found.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::kOther
                                                            : EntryKind::kFolder;
  }
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::kOther : EntryKind::kFile;
}

}  // namespace

int listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring pattern = widePath(path);
  // An empty pattern must stop here: back() needs a character, and a bare "*" would list the
  // working folder instead.
  if (pattern.empty()) return ERROR_INVALID_NAME;
  const wchar_t last = pattern.back();
  // "D:" becomes "D:*", the current folder of that drive, where an added backslash would mean its
  // root. "D:\out" becomes "D:\out\*".
  if (last != L'/' && last != L'\\' && last != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Nothing matching "*" means a folder without entries, such as the root of an empty drive,
    // which has no "." or "..".
    return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
  }
  DWORD error = 0;
  // The search has already filled found with the first entry, so it is handled before the next is
  // asked for. The continue below jumps to the loop's condition and so still moves on.
  do {
    const wchar_t* name = found.cFileName;
    if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
    entries.push_back(FolderEntry{narrowName(name), kindOf(found)});
  } while (FindNextFileW(search, &found) != 0);
  // Taken before FindClose, which may replace the last error.
  error = GetLastError();
  FindClose(search);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

bool isFolderPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the folder bit alone would also accept a missing
  // path.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
#endif
