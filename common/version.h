#ifndef D88CUT_COMMON_VERSION_H
#define D88CUT_COMMON_VERSION_H

// The release, from project(VERSION) in the top CMakeLists.txt, which also
// names the packages; the top entry of CHANGELOG.md gives the same.
#ifndef D88CUT_VERSION
#error "D88CUT_VERSION is set by common/CMakeLists.txt"
#endif
inline constexpr char kVersion[] = D88CUT_VERSION;

#endif
