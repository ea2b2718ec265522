// A word of a command line as the user's shell takes it back: a POSIX
// shell, or Windows' cmd.
#ifndef D88CUT_PLATFORM_SHELL_WORD_H
#define D88CUT_PLATFORM_SHELL_WORD_H

#include <string>

// The word as it is where the shell reads it as that one word, else quoted
// so that it does: POSIX in single quotes (a quote within as '\''), cmd in
// double quotes (a Windows name holds none).
std::string shellWord(const std::string& word);

// A word whose bytes a line shows escaped (controls, bytes of no UTF-8
// character), quoted so the shell gives every byte back: POSIX as $'...'
// with each byte that is no printable ASCII as \xHH (bash, zsh, ksh); cmd
// cannot type such bytes, so there as shellWord.
std::string byteExactShellWord(const std::string& word);

#endif
