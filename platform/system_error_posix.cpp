/*
 * Passes errno and strerror straight through, since here system codes and errno values are the
 * same numbers.
 */
#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

int lastSystemError() { return errno; }

std::string systemErrorText(int code) { return std::strerror(code); }

std::string fileErrorText(int errnoValue) { return std::strerror(errnoValue); }

int whyNotReplaced(int code, const std::string& /*path*/) { return code; }
