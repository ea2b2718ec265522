/*
 * Keeps one line on standard error up to date by returning to its start and writing over it. The
 * length of the line last drawn is the state that ties the methods together: update needs it to
 * blank out leftovers, and clear to erase the line, after which it is 0.
 */
#include "d88info/progress_line.h"

#include <cstdio>
#include <vector>

#include "common/messages.h"
#include "common/shown_path.h"
#include "platform/console.h"

namespace {

constexpr std::size_t kWidth = 79;
constexpr auto kInterval = std::chrono::milliseconds(250);

// The folder as shownPath shows it, but only its last characters that fit
// in room (after "..." when some are left out).
std::string tailOf(const std::string& folder, std::size_t room) {
  // One piece per shown character, so that cutting from the front never splits an escape or a
  // multi-byte character.
  std::vector<std::string> pieces;
  std::size_t length = 0;
  for (std::size_t at = 0; at < folder.size();) {
    pieces.emplace_back();
    at += appendShownCharacter(folder, at, pieces.back());
    length += pieces.back().size();
  }
  std::size_t first = 0;
  // The dots count against the room. Twelve plain characters in a room of 10 make 15 with the
  // dots, so five are dropped: "...", then the last seven.
  if (length > room) {
    length += 3;
    while (first < pieces.size() && length > room) length -= pieces[first++].size();
  }
  std::string shown = first > 0 ? "..." : "";
  for (std::size_t i = first; i < pieces.size(); ++i) shown += pieces[i];
  return shown;
}

}  // namespace

ProgressLine::ProgressLine(bool shown, bool sharesTerminal)
    : shown(shown), sharesTerminal(sharesTerminal) {}

void ProgressLine::update(long long done, long long found, long long labelled,
                          const std::string& folder) {
  if (!shown) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn < kInterval) return;
  lastDrawn = now;
  char head[96];
  int length =
      std::snprintf(head, sizeof head, "%s: %lld of %lld files, ", programName(), done, found);
  if (labelled >= 0) {
    length += std::snprintf(head + length, sizeof head - static_cast<std::size_t>(length),
                            "%lld with the label, ", labelled);
  }
  std::string line(head, static_cast<std::size_t>(length));
  line += "in ";
  // The folder gets what is left of kWidth, but at least 8: after 70 characters it has 9, after 71
  // or more it has 8.
  line += tailOf(folder.empty() ? std::string(".") : folder,
                 kWidth > line.size() + 8 ? kWidth - line.size() : 8);
  // Spaces over what is left of a longer line before it.
  const std::size_t pad = drawnLength > line.size() ? drawnLength - line.size() : 0;
  std::string drawn = "\r" + line + std::string(pad, ' ');
  // The padding leaves the cursor beyond the text; writing the line again puts it back at the end.
  if (pad > 0) drawn += "\r" + line;
  writeText(stderr, drawn.data(), drawn.size());
  std::fflush(stderr);
  drawnLength = line.size();
}

void ProgressLine::beforeOutput() {
  if (sharesTerminal) clear();
}

void ProgressLine::clear() {
  // Nothing is on screen, so repeated calls and the destructor write nothing.
  if (drawnLength == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnLength), "");
  std::fflush(stderr);
  drawnLength = 0;
}
