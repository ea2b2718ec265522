// The reason of a failed system call, as the platform words it.
#ifndef D88CUT_PLATFORM_SYSTEM_ERROR_H
#define D88CUT_PLATFORM_SYSTEM_ERROR_H

#include <string>

// The code of the last failure of this thread: errno on POSIX, the last
// error on Windows.
int lastSystemError();

// The platform's text for a code of lastSystemError ("No space left on
// device"), in UTF-8, without a trailing newline or full stop. On Windows
// the reasons a user can act on are said plainly: a sharing violation is
// "it is open in another program", and the codes whyNotReplaced gives are
// "it is read-only" and "it is a folder".
std::string systemErrorText(int code);

// Why path could not be replaced, for the code of lastSystemError that
// replacing it gave: on Windows "access denied" becomes the code for a
// folder, a read-only file or a sharing violation when path is a folder, a
// read-only file or a file another program holds open. Any other code, and
// every code on POSIX, comes back as it is.
int whyNotReplaced(int code, const std::string& path);

// The code whyNotReplaced gives on Windows for a folder under the name:
// ERROR_DIRECTORY_NOT_SUPPORTED, which not every SDK defines.
inline constexpr int kFolderUnderNameError = 336;

#endif
