/*
 * Keeps a file open through a handle held from constructor to destructor, and switches its
 * read-only attribute.
 */
#include <windows.h>

#include "platform/wide_path.h"
#include "testing/held_file.h"

HeldFile::HeldFile(const std::string& path) {
  const HANDLE handle = CreateFileW(wideText(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null; filtering it here lets
  // held() and the destructor test for null alone.
  if (handle != INVALID_HANDLE_VALUE) handle_ = handle;
}

HeldFile::~HeldFile() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

bool makeReadOnly(const std::string& path) {
  return SetFileAttributesW(wideText(path).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

void makeWritable(const std::string& path) {
  SetFileAttributesW(wideText(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}
