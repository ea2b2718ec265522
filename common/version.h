#ifndef D88CUT_COMMON_VERSION_H
#define D88CUT_COMMON_VERSION_H

inline constexpr char kVersion[] = "1.0.0";

#endif
