// The tool's fixed messages. The Japanese ones are given as their
// Shift_JIS bytes, which the tool writes, and as UTF-8 for a terminal that
// uses it; both texts end in an ASCII full stop and a newline.
#ifndef D88CUT_D88CUT_MESSAGES_H
#define D88CUT_D88CUT_MESSAGES_H

// "Usage: %s [d88file]\n" with the program name as invoked.
inline constexpr char kUsageFormat[] = "Usage: %s [d88file]\n";
// The line after it on a usage error.
inline constexpr char kTryHelpFormat[] = "Try '%s --help' for the options.\n";

// "ファイルをオープンできません." (the file cannot be opened)
inline constexpr char kCannotOpenShiftJis[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93"
    "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n";
inline constexpr char kCannotOpenUtf8[] =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA"
    "\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE"
    "\xE3\x81\x9B\xE3\x82\x93.\n";

// "Disk A を認識しました." (disk A recognised)
inline constexpr char kRecognisedShiftJis[] =
    "Disk A \x82\xF0\x94\x46\x8E\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD.\n";
inline constexpr char kRecognisedUtf8[] =
    "Disk A "
    "\xE3\x82\x92\xE8\xAA\x8D\xE8\xAD\x98\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F.\n";

#endif
