/*
 * Derives what a cut should give from one table, so that expected names, contents and output
 * agree: fileContents looks a name up there and has runContents build the bytes, while cutOutput
 * and allNames walk the whole table.
 */
#include "testing/cut_files.h"

#include <algorithm>

#include "testing/test_support.h"

// cutOutput relies on this order for its progress lines; allNames sorts a copy.
const ExpectedFile kFiles[33] = {
    {"BIOS", 0, 5, 1280},    {"OPMDRV", 78, 8, 2560}, {"PSGDRV", 65, 8, 2304},
    {"MA000", 69, 7, 2048},  {"MA001", 69, 15, 2816}, {"MA002", 70, 8, 1280},
    {"MA003", 70, 13, 1280}, {"MA004", 70, 18, 1792}, {"MA005", 71, 7, 1792},
    {"MA006", 71, 14, 1280}, {"MA007", 72, 1, 512},   {"MA008", 72, 3, 1280},
    {"MA009", 72, 15, 1536}, {"MA010", 73, 3, 2048},  {"MA011", 73, 11, 2048},
    {"MA012", 74, 1, 512},   {"MA013", 11, 9, 1280},  {"MA014", 11, 14, 1024},
    {"MB000", 66, 11, 1024}, {"MB001", 66, 15, 1536}, {"MB002", 67, 3, 768},
    {"MB003", 67, 6, 768},   {"MB004", 67, 9, 1280},  {"MB005", 67, 14, 1024},
    {"MB006", 67, 18, 768},  {"MB007", 68, 3, 256},   {"MB008", 68, 4, 768},
    {"MB009", 68, 7, 1024},  {"MB010", 68, 11, 512},  {"MB011", 68, 13, 1024},
    {"MB012", 68, 17, 768},  {"MB013", 69, 2, 1024},  {"MB014", 69, 6, 256},
};

// Appends whole sectors and trims the excess at the end. After r 18 the run goes on at r 1 of the
// next track: with 256-byte sectors, the 2816 bytes of MA001 take r 15 to 18 of track 69 and 1 to
// 7 of track 70.
std::string runContents(int track, int r, int length) {
  std::string out;
  while (static_cast<int>(out.size()) < length) {
    out += asText(sectorContent(track, r));
    if (++r > 18) {
      r = 1;
      ++track;
    }
  }
  return out.substr(0, static_cast<std::size_t>(length));
}

std::string fileContents(const std::string& name) {
  for (const ExpectedFile& f : kFiles) {
    if (name == f.name) return runContents(f.track, f.r, f.length);
  }
  // An unknown name gives this text instead of a failure, so it shows up in the test's comparison.
  return "(no such file)";
}

std::string progress(const std::string& name) { return "cutting ... " + name + "\n"; }

std::string cutOutput(const std::string& folder) {
  std::string out = kRecognised;
  for (const ExpectedFile& f : kFiles) out += progress(folder + f.name);
  return out;
}

std::vector<std::string> sortedNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> allNames() {
  std::vector<std::string> names;
  for (const ExpectedFile& f : kFiles) names.push_back(f.name);
  return sortedNames(names);
}
