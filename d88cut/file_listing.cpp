/*
 * Writes one listing line in pieces: the fixed part, then whichever clauses apply, with the
 * newline last.
 */
#include "d88cut/file_listing.h"

#include <cstdio>

#include "common/shown_path.h"
#include "platform/console.h"

void printFileListing(std::FILE* out, const FileListing& l) {
  printText(out, "%s: %d bytes from track %d (C %d H %d R %d)", shownPath(*l.path).c_str(),
            l.length, l.track, l.c, l.h, l.r);
  // Zero is tested first because it is also below wanted: 0 of 2816 is absent, 512 of 2816 short.
  if (l.got == 0) {
    std::fputs(", absent", out);
  } else if (l.got < l.wanted) {
    std::fprintf(out, ", short: %d of %d bytes", l.got, l.wanted);
  }
  if (l.flagged != nullptr) {
    std::fprintf(out, ", flagged C %d H %d R %d", l.flagged->c, l.flagged->h, l.flagged->r);
  }
  if (l.refusal != nullptr) printText(out, ", not written: %s", l.refusal);
  std::fputc('\n', out);
}
