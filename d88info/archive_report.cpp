/*
 * Turns the members of an archive into reports, as text or as JSON documents. reportArchive draws
 * them one after another from PathImages, opens a readable one in gDiskImage and hands it to the
 * caller's reportImage; the others go to reportFailure or reportSkipped. A failure sets the status
 * to 1 and the walk goes on to the next member. Standard output is flushed before a message goes
 * to stderr, so the two keep their order when they share a terminal.
 */
#include "d88info/archive_report.h"

#include <algorithm>
#include <string>

#include "common/messages.h"
#include "common/shown_path.h"
#include "common/standard_output.h"
#include "d88info/escape.h"
#include "image/d88_image.h"

namespace {

// The message on stderr; with JSON, also the document
// {"file": PATH, "member": MEMBER or null, "error": REASON} on stdout, so
// that a reader of the documents finds every member and the archive's own
// failure in order without reading stderr.
void reportFailure(const ArchiveReport& report, const char* member, const char* reason) {
  if (report.json) {
    std::fputs("{\"file\": ", stdout);
    printJsonPath(stdout, report.path);
    std::fputs(", \"member\": ", stdout);
    if (member != nullptr) {
      printMemberEncoding(stdout, printJsonPath(stdout, member));
    } else {
      std::fputs("null", stdout);
    }
    std::fputs(", \"error\": ", stdout);
    printJsonPath(stdout, reason);
    std::fputs("}\n", stdout);
  }
  std::fflush(stdout);
  std::string path = report.path;
  if (member != nullptr) path = path + ": " + member;
  reportPathFailure(path, reason);
}

void reportSkipped(const ArchiveReport& report, const NamedImage& member) {
  if (report.json) {
    std::fputs("{\"file\": ", stdout);
    printJsonPath(stdout, report.path);
    std::fputs(", \"member\": ", stdout);
    printMemberEncoding(stdout, printJsonPath(stdout, member.member.c_str()));
    std::printf(", \"skipped\": \"%s\"}\n", member.reason.c_str());
  } else {
    writeShownPath(stdout, report.path);
    printMemberName(stdout, member.member.c_str());
    std::printf(": skipped, %s\n", member.reason.c_str());
  }
}

}  // namespace

void printMemberName(std::FILE* out, const char* member) {
  std::fputs(": ", out);
  writeShownPath(out, member);
}

int reportArchive(PathImages& input, const ArchiveReport& report) {
  int images = 0;
  int status = 0;
  std::string reason;
  // Once standard output fails, nothing more would reach it.
  const std::vector<std::string>& named = *report.members;
  std::vector<bool> found(named.size(), false);
  // Output that fails ends the loop early. The members not reached stay unmarked in found, which
  // is why the loop over named tests the output again before it calls one missing.
  while (const NamedImage* member = standardOutputFailed() ? nullptr : input.next()) {
    const char* name = member->member.c_str();
    const auto at = std::find(named.begin(), named.end(), member->member);
    // With no names given, find returns end for each member and nothing is filtered out.
    if (!named.empty() && at == named.end()) continue;
    if (at != named.end()) found[static_cast<std::size_t>(at - named.begin())] = true;
    switch (member->state) {
      case ImageState::kReadable:
        if (input.openIn(gDiskImage, reason)) {
          // Counted once it is open, whatever status reportImage then returns.
          ++images;
          if (report.reportImage(report.context, name) != 0) status = 1;
        } else {
          reportFailure(report, name, reason.c_str());
          status = 1;
        }
        break;
      case ImageState::kUnreadable:
        reportFailure(report, name, member->reason.c_str());
        status = 1;
        break;
      case ImageState::kNoDisk:  // only the path itself
      case ImageState::kSkipped:
      case ImageState::kNotRead:
        reportSkipped(report, *member);
        break;
    }
  }
  gDiskImage.open(nullptr);
  if (!input.archiveError().empty()) {
    reportFailure(report, nullptr, input.archiveError().c_str());
    status = 1;
  }
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (found[i] || standardOutputFailed()) continue;
    std::fflush(stdout);
    printMessage("no member %s in %s\n", shownPath(named[i]).c_str(),
                 shownPath(report.path).c_str());
    status = 1;
  }
  // Needed only when nothing has failed so far: an archive with just a readme.txt gets its skipped
  // line and then this failure, while one whose only image is unreadable already has its message.
  if (images == 0 && status == 0) {
    reportFailure(report, nullptr, "no D88 image in the archive");
    status = 1;
  }
  return status;
}
