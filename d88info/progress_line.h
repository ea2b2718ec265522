// The progress line of a scan: on standard error, only where that is a
// terminal, redrawn at most a few times a second, gone at the end.
#ifndef D88CUT_D88INFO_PROGRESS_LINE_H
#define D88CUT_D88INFO_PROGRESS_LINE_H

#include <chrono>
#include <cstddef>
#include <string>

class ProgressLine {
 public:
  // shown: standard error is a terminal. sharesTerminal: standard output
  // is one too, so the line is taken away before output is written.
  ProgressLine(bool shown, bool sharesTerminal);
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // "d88info: 120 of 450 files, 3 with the label, in FOLDER" (without the
  // label's part when labelled < 0), unless the line was drawn less than a
  // quarter of a second ago.
  void update(long long done, long long found, long long labelled, const std::string& folder);
  // Takes the line away before standard output is written, if it would mix
  // with it; the next update draws it again.
  void beforeOutput();
  // Takes the line away.
  void clear();

 private:
  bool shown;
  bool sharesTerminal;
  std::size_t drawnLength = 0;
  std::chrono::steady_clock::time_point lastDrawn{};
};

#endif
