/*
 * Turns the words of a command line into matches, one per call of next, which steps through argv
 * and hands bundles to nextLetter and "--" words to matchLong. Both look the option up in names_
 * and leave its value to takeValue, which may itself move next_ past a word. A bundle stays open
 * in bundle_ between calls.
 */
#include "common/option_matcher.h"

#include <cstring>

bool OptionMatcher::next(OptionMatch& match) {
  match = OptionMatch{};
  // Comes before the check against argc_: when the bundle is the last word, next_ has already
  // reached argc_ while letters are still to be read.
  if (bundle_ != nullptr) return nextLetter(match);
  if (next_ >= argc_) return false;
  const char* word = argv_[next_++];
  match.text = word;
  if (ended_ || word[0] != '-' || word[1] == '\0') return true;
  if (word[1] == '-') {
    if (word[2] != '\0') {
      matchLong(match);
      return true;
    }
    ended_ = true;
    // Goes one level down at most, since ended_ is now set: the word after "--" comes out as
    // kWord, even "-l".
    return next(match);
  }
  if (rowOfLetter(word[1]) < 0) {
    match.kind = MatchKind::kDashWord;
    return true;
  }
  bundle_ = word + 1;
  bundleWord_ = word;
  return nextLetter(match);
}

bool OptionMatcher::nextLetter(OptionMatch& match) {
  match.text = bundleWord_;
  match.letter = *bundle_++;
  match.row = rowOfLetter(match.letter);
  if (match.row < 0) {
    match.kind = MatchKind::kUnknownLetter;
    bundle_ = nullptr;
    return true;
  }
  const char* rest = bundle_;
  // For "-qC DIR", q leaves bundle_ at "C" for the next call; after C nothing is left, so DIR
  // comes from the next word. For "-CDIR", rest keeps "DIR" while the bundle ends.
  if (*bundle_ == '\0' || names_[match.row].value == OptionValue::kRequired) bundle_ = nullptr;
  takeValue(match, *rest != '\0' ? rest : nullptr);
  return true;
}

void OptionMatcher::matchLong(OptionMatch& match) {
  const char* name = match.text + 2;
  const char* equals = std::strchr(name, '=');
  const std::size_t length =
      equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
  for (std::size_t row = 0; row < names_.size(); ++row) {
    const char* longName = names_[row].longName;
    // Equal lengths are required, so a shortened "--dir" does not match "directory".
    if (longName == nullptr || std::strlen(longName) != length ||
        std::strncmp(longName, name, length) != 0) {
      continue;
    }
    match.row = static_cast<int>(row);
    if (names_[row].value == OptionValue::kNone && equals != nullptr) {
      match.kind = MatchKind::kUnwantedValue;
      return;
    }
    // The value is the rest after '=', or else the next word.
    takeValue(match, equals != nullptr ? equals + 1 : nullptr);
    return;
  }
  match.kind = MatchKind::kUnknownLong;
}

int OptionMatcher::rowOfLetter(char letter) const {
  for (std::size_t row = 0; row < names_.size(); ++row) {
    if (names_[row].letter != '\0' && names_[row].letter == letter) return static_cast<int>(row);
  }
  return -1;
}

void OptionMatcher::takeValue(OptionMatch& match, const char* inlineValue) {
  match.kind = MatchKind::kOption;
  if (names_[match.row].value == OptionValue::kNone) return;
  match.value = inlineValue;
  if (match.value == nullptr && next_ < argc_) match.value = argv_[next_++];
  // "--name=" hands in an empty string, not nullptr, so no further word is taken for it.
  if (match.value == nullptr || match.value[0] == '\0') match.kind = MatchKind::kMissingValue;
}

std::string optionAsWritten(const OptionMatch& match) {
  if (match.letter != '\0') return std::string("-") + match.letter;
  const char* equals = std::strchr(match.text, '=');
  return equals != nullptr ? std::string(match.text, equals) : std::string(match.text);
}

std::string describeOptionError(const OptionMatch& match) {
  switch (match.kind) {
    case MatchKind::kUnknownLong:
    case MatchKind::kDashWord:
      return std::string("unknown option ") + match.text;
    case MatchKind::kUnknownLetter:
      return "unknown option " + optionAsWritten(match) + " in " + match.text;
    case MatchKind::kMissingValue:
      return "option " + optionAsWritten(match) + " needs an argument";
    case MatchKind::kUnwantedValue:
      return "option " + optionAsWritten(match) + " takes no value";
    case MatchKind::kOption:
    case MatchKind::kWord:
      break;
  }
  return {};
}
