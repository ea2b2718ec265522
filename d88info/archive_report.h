// d88info on an archive: each image member reported in turn, under a line
// that names it, and each other member named with the reason it is skipped.
#ifndef D88CUT_D88INFO_ARCHIVE_REPORT_H
#define D88CUT_D88INFO_ARCHIVE_REPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "input/path_images.h"

struct ArchiveReport {
  const char* path;  // the archive, as given
  bool json;
  // The members to report (--member), or all when empty.
  const std::vector<std::string>* members;
  // Reports the member open in gDiskImage; returns its exit status.
  const void* context;
  int (*reportImage)(const void* context, const char* member);
};

// REQUIRES: input.isArchive(). Text: an image member's report begins
// "PATH: MEMBER: SIZE bytes, ..."; a skipped member is the line
// "PATH: MEMBER: skipped, REASON". JSON: one document per member, with
// "member" (and "skipped" for a skipped one). A member that cannot be read
// is reported on stderr and, in JSON, as the document {"file", "member",
// "error"}; a damaged archive, or one without an image, the same with
// "member": null. With members named, only those are reported, and
// each that the archive lacks is named on stderr. Returns 1 when one could
// not be read, the archive is damaged, it holds no image (none of those
// named) or lacks a named member, else the worst member status.
int reportArchive(PathImages& input, const ArchiveReport& report);

// ": MEMBER", shown as writeShownPath shows a path.
void printMemberName(std::FILE* out, const char* member);

#endif
