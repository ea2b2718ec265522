// Which rules the names of the folders this build makes follow.
#ifndef D88CUT_PLATFORM_NAME_RULES_H
#define D88CUT_PLATFORM_NAME_RULES_H

enum class NameRules {
  kPosix,    // any byte but '/' and NUL; names that differ in any byte are two names
  kWindows,  // no trailing dot or space, no device names; compared as Windows resolves them
};

// The rules of this build: Windows' in the Windows build and in the web
// build (the page's zip is unpacked on Windows too), POSIX's elsewhere.
NameRules hostNameRules();

#endif
