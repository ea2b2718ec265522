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

// The text of an errno value that a file call of the C library, or a
// source reading through one, failed with, as systemErrorText words the
// system's codes: on Windows the system's own text for the failure it
// stands for, in the user's language (ETXTBSY, which openFile gives for a
// file another program holds, is "it is open in another program"; EISDIR
// "it is a folder"), or the C library's where the system has none; on
// POSIX strerror's.
std::string fileErrorText(int errnoValue);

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
