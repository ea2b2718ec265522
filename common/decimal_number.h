// How both programs read a number the user gives (--disk, --jobs).
#ifndef D88CUT_COMMON_DECIMAL_NUMBER_H
#define D88CUT_COMMON_DECIMAL_NUMBER_H

#include <string_view>

// Returns true iff text is one or more decimal digits, with any number of
// leading zeros, whose value is at most max; value is then that number.
bool readDecimal(std::string_view text, long long max, long long& value);

#endif
