/*
 * Turns the outcome of a comparison with known dumps into words, once as text and once as JSON. A
 * match points to its dump, and the dump holds indexes that known turns into names, so the
 * KnownDumps passed in must be the one the match belongs to. The image functions branch on the
 * match's kind and hand a file known whole to the function for a single dump, so both cases read
 * alike.
 */
#include "d88info/match_words.h"

#include "common/shown_path.h"
#include "d88info/escape.h"

namespace {

// Text output shows names through shownPath; the JSON functions take the name as it is and leave
// the escaping to printJsonText.
std::string shownName(const KnownDumps& known, std::uint32_t index) {
  return shownPath(known.name(index));
}

// "1-3" for 1, 2, 3; "1, 3" for 1 and 3.
std::string positionsText(const ImageMatch& match) {
  // Each turn takes one run, from i up to but not including end. Positions 1, 2, 3, 5 give end 3
  // and "1-3", then end 4 and "5": "1-3, 5". Disks keep their order in the image, so 2, 1 stays
  // "2, 1". Every disk must have a dump here.
  std::string text;
  const std::size_t count = match.disks.size();
  for (std::size_t i = 0; i < count;) {
    std::size_t end = i + 1;
    while (end < count &&
           match.disks[end].dump->position == match.disks[end - 1].dump->position + 1) {
      ++end;
    }
    if (!text.empty()) text += ", ";
    text += std::to_string(match.disks[i].dump->position);
    if (end - i > 1) text += "-" + std::to_string(match.disks[end - 1].dump->position);
    i = end;
  }
  return text;
}

// Starts with a comma, so the object must already hold a member before it.
void printJsonName(std::FILE* out, const char* key, const KnownDumps& known, std::uint32_t index) {
  std::fprintf(out, ", \"%s\": ", key);
  printJsonText(out, known.name(index).c_str());
}

}  // namespace

std::string dumpMatchText(const KnownDumps& known, const DumpMatch& match) {
  if (match.dump == nullptr) return "unknown";
  std::string text = "known";
  if (match.byCrc32) text += " by CRC32";
  if (match.writeProtectDiffers) text += ", write protection differs";
  return text + ": " + shownName(known, match.dump->list) + ": " +
         shownName(known, match.dump->game) + ": " + shownName(known, match.dump->rom);
}

std::string imageMatchText(const KnownDumps& known, const ImageMatch& match) {
  switch (match.kind) {
    case ImageKnown::kKnown:
      return dumpMatchText(known, match.whole);
    case ImageKnown::kDisksKnown: {
      if (!match.oneGame) return "known: every disk, of more than one game";
      // With oneGame set, the first disk's list and game hold for the rest; there must be at least
      // one disk.
      const KnownDump& first = *match.disks[0].dump;
      return "known: " + shownName(known, first.list) + ": " + shownName(known, first.game) +
             "'s disks " + positionsText(match) + " in one file";
    }
    case ImageKnown::kPartly:
      return "partly known: " + std::to_string(match.knownDisks) + " of " +
             std::to_string(match.disks.size()) + " disks";
    case ImageKnown::kUnknown:
      break;
  }
  return "unknown";
}

void printJsonDumpMatch(std::FILE* out, const KnownDumps& known, const DumpMatch& match) {
  if (match.dump == nullptr) {
    std::fputs("{\"status\": \"unknown\"}", out);
    return;
  }
  std::fputs("{\"status\": \"known\"", out);
  printJsonName(out, "list", known, match.dump->list);
  printJsonName(out, "game", known, match.dump->game);
  printJsonName(out, "rom", known, match.dump->rom);
  std::fprintf(out, ", \"by\": \"%s\", \"write_protection_differs\": %s}",
               match.byCrc32 ? "crc32" : "sha1", match.writeProtectDiffers ? "true" : "false");
}

void printJsonImageMatch(std::FILE* out, const KnownDumps& known, const ImageMatch& match) {
  switch (match.kind) {
    case ImageKnown::kKnown:
      printJsonDumpMatch(out, known, match.whole);
      return;
    case ImageKnown::kDisksKnown:
      std::fputs("{\"status\": \"disks_known\"", out);
      if (match.oneGame) {
        printJsonName(out, "list", known, match.disks[0].dump->list);
        printJsonName(out, "game", known, match.disks[0].dump->game);
      } else {
        std::fputs(", \"list\": null, \"game\": null", out);
      }
      std::fputs(", \"disks\": [", out);
      // Positions are written one by one, without the ranges of the text form.
      for (std::size_t i = 0; i < match.disks.size(); ++i) {
        std::fprintf(out, "%s%d", i > 0 ? ", " : "", match.disks[i].dump->position);
      }
      std::fputs("]}", out);
      return;
    case ImageKnown::kPartly:
      std::fprintf(out, "{\"status\": \"partly_known\", \"known_disks\": %d, \"disk_count\": %d}",
                   match.knownDisks, static_cast<int>(match.disks.size()));
      return;
    case ImageKnown::kUnknown:
      break;
  }
  std::fputs("{\"status\": \"unknown\"}", out);
}
