/*
 * Builds the number digit by digit in a local, so value is written only once the whole text has
 * passed.
 */
#include "common/decimal_number.h"

bool readDecimal(std::string_view text, long long max, long long& value) {
  if (text.empty()) return false;
  long long read = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (read > (max - digit) / 10) return false;  // read * 10 + digit > max, without overflow
    read = read * 10 + digit;
  }
  value = read;
  return true;
}
