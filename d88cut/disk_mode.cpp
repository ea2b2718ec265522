/*
 * Scans the text once, building the number in 64 bits so that leaving the int range shows before
 * the cast.
 */
#include "d88cut/disk_mode.h"

#include <climits>
#include <cstdint>

int parseDiskMode(const char* text) {
  const char* p = text;
  // The white space of the C locale, as atoi skips it.
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
    ++p;
  }
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // 2147483648 passes here, as a minus makes it INT_MIN; stopping beyond it keeps long digit
    // runs from overflowing value.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) {
      return 0;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value < INT_MIN || value > INT_MAX) {
    return 0;
  }
  return static_cast<int>(value);
}
