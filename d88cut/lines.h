// Where a run's lines go (standard output, or a file a test gives) and
// whether they arrived. Each message on standard error is preceded by a
// flush, so that the two streams keep their order when they share a file;
// a failed flush drops what it held, so its reason is kept for the end.
#ifndef D88CUT_D88CUT_LINES_H
#define D88CUT_D88CUT_LINES_H

#include <cstdio>

class Lines {
 public:
  std::FILE* stream = stdout;

  // Flushes the stream before a message on standard error.
  void flush();
  // Flushes the stream. Returns true iff all that was written to it
  // arrived; otherwise reports "d88cut: write error: REASON" (without
  // ": REASON" when it is not known) and clears the stream's error, so
  // that it is reported once.
  bool arrived();

 private:
  int error_ = 0;  // the reason of the first failed flush; -1 when unknown
};

#endif
