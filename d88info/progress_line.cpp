#include "d88info/progress_line.h"

#include <cstdio>

namespace {

constexpr std::size_t kWidth = 79;
constexpr auto kInterval = std::chrono::milliseconds(250);

// The last bytes of folder that fit in room, from a character's start,
// with control bytes as '?'.
std::string tailOf(const std::string& folder, std::size_t room) {
  std::size_t from = 0;
  if (folder.size() > room) {
    from = folder.size() - room + 3;
    while (from < folder.size() && (static_cast<unsigned char>(folder[from]) & 0xC0) == 0x80) {
      ++from;
    }
  }
  std::string shown = from > 0 ? "..." : "";
  for (std::size_t i = from; i < folder.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folder[i]);
    shown += byte < 0x20 || byte == 0x7F ? '?' : folder[i];
  }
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
  int length = std::snprintf(head, sizeof head, "d88info: %lld of %lld files, ", done, found);
  if (labelled >= 0) {
    length += std::snprintf(head + length, sizeof head - static_cast<std::size_t>(length),
                            "%lld with the label, ", labelled);
  }
  std::string line(head, static_cast<std::size_t>(length));
  line += "in ";
  line += tailOf(folder.empty() ? std::string(".") : folder,
                 kWidth > line.size() + 8 ? kWidth - line.size() : 8);
  // Spaces over what is left of a longer line before it.
  const std::size_t pad = drawnLength > line.size() ? drawnLength - line.size() : 0;
  std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
  if (pad > 0) std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  drawnLength = line.size();
}

void ProgressLine::beforeOutput() {
  if (sharesTerminal) clear();
}

void ProgressLine::clear() {
  if (drawnLength == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnLength), "");
  std::fflush(stderr);
  drawnLength = 0;
}
