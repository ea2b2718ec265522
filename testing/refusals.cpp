/*
 * Turns d88cut's printed lines back into sets of paths and refusals. A listing line tells its
 * file's whole fate, while a run may give a folder's reason on one line and the files it stopped
 * on a later one, so runFates carries reasons forward. Separators are mostly sought from the
 * right, because a path may itself hold the same text. Lines of no known form are passed over.
 */
#include "testing/refusals.h"

#include <cstring>
#include <map>
#include <vector>

#include "d88cut/extraction.h"
#include "testing/test_support.h"

namespace {

// True iff refusal ("PATH: reason") is of a file d88cut writes: a line
// about an image whose name reads "cannot write x" is none. Paths are
// joined with / or with the platform's separator (on Windows \, as d88cut
// shows them there).
bool isFileRefusal(const std::string& refusal) {
  // In "out/x: reason" the last ": " ends the path and the last separator before it starts the
  // name, here "x". A separator within the reason is not looked at.
  const std::size_t colon = refusal.rfind(": ");
  const std::size_t slash = refusal.find_last_of(std::string("/") + kSeparator, colon);
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return colon != std::string::npos && colon > name &&
         isCutFileName(refusal.substr(name, colon - name));
}

// A last line without a newline still counts, and a closing newline adds no empty line: "a\nb" and
// "a\nb\n" both give two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The path of a listing line: what stands before ": N bytes from track ".
// Empty when the line is no file's.
std::string listedPath(const std::string& line) {
  static const std::string kFrom = " bytes from track ";
  const std::size_t from = line.rfind(kFrom);
  if (from == std::string::npos) return "";
  // Walks back over the byte count: "out/x: 12 bytes from track 3" steps over "12", finds ": "
  // before it and leaves "out/x". Without a digit or that ": " the line is no file's.
  std::size_t digits = from;
  while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') --digits;
  if (digits == from || digits < 2 || line.compare(digits - 2, 2, ": ") != 0) return "";
  return line.substr(0, digits - 2);
}

// The folder "." is dropped, so its files are named alone. folder must not be empty, since its
// last character is read.
std::string joined(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

FileFates listedFates(const std::string& out) {
  static const std::string kRefused = ", not written: ";
  FileFates fates;
  for (const std::string& line : linesOf(out)) {
    const std::string path = listedPath(line);
    if (path.empty()) continue;
    const std::size_t refused = line.rfind(kRefused);
    if (refused != std::string::npos) {
      fates.refused.insert(path + ": " + line.substr(refused + kRefused.size()));
    } else if (line.rfind(", absent") == std::string::npos) {
      fates.written.insert(path);
    }
  }
  return fates;
}

FileFates runFates(const std::string& err) {
  FileFates fates;
  // Keyed by the folder as printed, so both lines must spell it alike. A folder with no earlier
  // reason line gets an empty reason.
  std::map<std::string, std::string> folderReasons;
  for (const std::string& line : linesOf(err)) {
    const std::size_t colon = line.rfind(": ");
    if (colon == std::string::npos) continue;
    const std::string reason = line.substr(colon + 2);
    // The "into" forms are tested before the shorter ones: "cannot write " also begins "cannot
    // write into ", and would take a folder's line for a file's.
    if (startsWith(line, "d88cut: cannot write into ")) {
      folderReasons[line.substr(std::strlen("d88cut: cannot write into "),
                                colon - std::strlen("d88cut: cannot write into "))] = reason;
    } else if (startsWith(line, "d88cut: not written into ")) {
      const std::string folder = line.substr(std::strlen("d88cut: not written into "),
                                             colon - std::strlen("d88cut: not written into "));
      // Here `reason` is the list of names. With R as the reason for folder out, "A, B" gives
      // "out/A: R" and "out/B: R".
      std::size_t start = 0;
      while (start <= reason.size()) {
        std::size_t end = reason.find(", ", start);
        if (end == std::string::npos) end = reason.size();
        fates.refused.insert(joined(folder, reason.substr(start, end - start)) + ": " +
                             folderReasons[folder]);
        start = end + 2;
      }
    } else if (startsWith(line, "d88cut: not writing into ")) {
      // A folder that is a link: its files are not listed either.
    } else if (startsWith(line, "d88cut: not writing ")) {
      const std::string refusal = line.substr(std::strlen("d88cut: not writing "));
      if (isFileRefusal(refusal)) fates.refused.insert(refusal);
    } else if (startsWith(line, "d88cut: cannot write ")) {
      const std::string refusal = line.substr(std::strlen("d88cut: cannot write "));
      if (isFileRefusal(refusal)) fates.refused.insert(refusal);
    }
  }
  return fates;
}
