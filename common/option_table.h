// A program's option table: one row per option, with its long name, its
// short letter, whether it takes a value, and the field of the program's
// options it sets. OptionMatcher reads the command line against it.
#ifndef D88CUT_COMMON_OPTION_TABLE_H
#define D88CUT_COMMON_OPTION_TABLE_H

#include <cstddef>
#include <string>

#include "common/option_matcher.h"

// The field a row sets: a flag made true, or a setter that reads the value.
template <typename Options>
class OptionField {
 public:
  // Returns false iff value is not one the option takes.
  using Setter = bool (*)(Options& options, const char* value);

  // Implicit, so that a table row names the field itself.
  constexpr OptionField(bool Options::*flag) noexcept : flag_(flag) {}
  constexpr OptionField(Setter setter) noexcept : setter_(setter) {}

  // Returns false iff the setter refuses value.
  bool set(Options& options, const char* value) const {
    if (flag_ != nullptr) {
      options.*flag_ = true;
      return true;
    }
    return setter_(options, value);
  }

 private:
  bool Options::*flag_ = nullptr;
  Setter setter_ = nullptr;
};

template <typename Options>
struct OptionRow {
  const char* longName;  // without the "--"; nullptr: none
  char letter;           // '\0': none
  OptionValue value;
  OptionField<Options> field;
  // What a refused value is not, for the message "--disk: not a disk index: x".
  const char* refusal = nullptr;
};

// Sets the field of the option match found in table. Returns false iff the
// match is no option, or the option refuses its value; error is then the
// message, without the program's name.
template <typename Options, std::size_t N>
bool setOptionField(const OptionRow<Options> (&table)[N], const OptionMatch& match,
                    Options& options, std::string& error) {
  if (match.kind != MatchKind::kOption) {
    error = describeOptionError(match);
    return false;
  }
  const OptionRow<Options>& row = table[match.row];
  if (row.field.set(options, match.value)) return true;
  error = optionAsWritten(match) + ": " + row.refusal + ": " + match.value;
  return false;
}

#endif
