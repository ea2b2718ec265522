/*
 * Puts a message together as one string, name first, and hands it to standard error in a single
 * writeText call. Two globals carry the state of a run: the name, and whether a write error was
 * reported. setProgramName sets the one and clears the other, so a second run in the same process
 * can report its own write error.
 */
#include "common/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/shown_path.h"
#include "platform/console.h"
#include "platform/shell_word.h"
#include "platform/system_error.h"

namespace {

const char* gProgramName = "d88cut";
bool gWriteErrorReported = false;

}  // namespace

void setProgramName(const char* name) {
  // Keeps the pointer and not a copy, so the text must outlive the messages.
  gProgramName = name;
  gWriteErrorReported = false;
}

const char* programName() { return gProgramName; }

// A C variadic on purpose: it stands in for printf, and the format
// attribute in the header checks every call as printf's.
void printMessage(const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // The text is formatted twice, first to measure it and then to write it. The first pass uses up
  // arguments, so the second needs its own copy.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text = std::string(gProgramName) + ": ";
  if (length > 0) {
    const std::size_t head = text.size();
    // One byte more than the text, for the NUL that vsnprintf writes; it is taken off again below.
    text.resize(head + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(&text[head], static_cast<std::size_t>(length) + 1, format, again);
    text.resize(text.size() - 1);
  }
  va_end(again);
  writeText(stderr, text.data(), text.size());
}

void writeShownPath(std::FILE* stream, const std::string& path) {
  const std::string shown = shownPath(path);
  writeText(stream, shown.data(), shown.size());
}

bool writeErrorReported() { return gWriteErrorReported; }

std::string infoCommand(const std::string& path, const std::string& member) {
  // A word shown escaped would not type back as itself.
  const auto typed = [](const std::string& word) {
    return shownPath(word) == word ? shellWord(word) : byteExactShellWord(word);
  };
  std::string command = "d88info";
  // Option and member are quoted as one word, so a space in the name cannot split them.
  if (!member.empty()) command += " " + typed("--member=" + member);
  // A path that starts with a dash could read as options.
  if (!path.empty() && path[0] == '-') command += " --";
  return command + " " + typed(path);
}

std::string reasonLine(const std::string& reason) {
  const std::size_t end = reason.find_last_not_of("\r\n");
  // npos means that reason is empty or nothing but line ends.
  return end == std::string::npos ? std::string() : reason.substr(0, end + 1);
}

void reportPathFailure(const std::string& path, const std::string& reason) {
  printMessage("%s: %s\n", shownPath(path).c_str(), shownPath(reasonLine(reason)).c_str());
}

void reportWriteError(int reason) {
  if (gWriteErrorReported) return;
  gWriteErrorReported = true;
  if (reason != 0) {
    printMessage("write error: %s\n", fileErrorText(reason).c_str());
  } else {
    printMessage("write error\n");
  }
}
