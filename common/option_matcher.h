// A command line read against a program's option table, as getopt_long
// reads one: "--name", "--name=VALUE" and "--name VALUE"; short options
// alone or bundled ("-l", "-lq", "-qC DIR", "-CDIR"); "--" ends the options.
// A word of one '-' is a bundle when its first letter is an option's; then
// each letter must be one, and one that takes a value takes the rest of the
// word or, when nothing is left, the next word. Any other word of one '-'
// ("-1", "-game.d88", "-") is for the program to read.
#ifndef D88CUT_COMMON_OPTION_MATCHER_H
#define D88CUT_COMMON_OPTION_MATCHER_H

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

enum class OptionValue : unsigned char { kNone, kRequired };

// What the matcher needs of a row of an option table.
struct OptionName {
  const char* longName;  // "directory" is matched by --directory; nullptr: none
  char letter;           // 'C' is matched by -C; '\0': none
  OptionValue value;     // whether the option takes a value
};

enum class MatchKind : unsigned char {
  kOption,         // row, and value when the option takes one
  kWord,           // no option: a word with no leading '-', "-", or any after "--"
  kDashWord,       // one '-' and a first letter that is no option's
  kUnknownLong,    // "--NAME" that no row has
  kUnknownLetter,  // a letter of a bundle that no row has
  kMissingValue,   // the option takes a value and none follows, or it is empty
  kUnwantedValue,  // "--NAME=VALUE" for an option that takes none
};

struct OptionMatch {
  MatchKind kind = MatchKind::kWord;
  const char* text = nullptr;   // the whole word, as given
  int row = -1;                 // the row of an option, also when its value is wrong
  char letter = '\0';           // the letter matched, '\0' for a long option
  const char* value = nullptr;  // the option's value, if it takes one
};

class OptionMatcher {
 public:
  // Reads argv[first] to argv[argc - 1] against table, whose rows hold
  // longName, letter and value.
  template <typename Row, std::size_t N>
  OptionMatcher(int argc, char** argv, int first, const Row (&table)[N])
      : argc_(argc), argv_(argv), next_(first) {
    names_.reserve(N);
    std::transform(std::begin(table), std::end(table), std::back_inserter(names_),
                   [](const Row& row) {
                     return OptionName{row.longName, row.letter, row.value};
                   });
  }

  // Returns false when every word is read; otherwise match is the next
  // option or word, in the order given.
  bool next(OptionMatch& match);

 private:
  bool nextLetter(OptionMatch& match);
  void matchLong(OptionMatch& match);
  int rowOfLetter(char letter) const;
  void takeValue(OptionMatch& match, const char* inlineValue);

  int argc_;
  char** argv_;
  int next_;
  bool ended_ = false;            // "--" was read
  const char* bundle_ = nullptr;  // the letters of the bundle still to read
  const char* bundleWord_ = nullptr;
  std::vector<OptionName> names_;
};

// The option as the user wrote it: "-C" or "--directory".
std::string optionAsWritten(const OptionMatch& match);

// The message for a match that is neither an option nor a word, without the
// program's name: "unknown option --size", "option -C needs an argument".
std::string describeOptionError(const OptionMatch& match);

#endif
