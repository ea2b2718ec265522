#include "d88info/archive_report.h"

#include <cstring>
#include <string>

#include "d88info/escape.h"
#include "image/d88_image.h"

namespace {

void reportFailure(const ArchiveReport& report, const char* member, const char* reason) {
  std::fflush(stdout);
  std::fputs("d88info: ", stderr);
  printPath(stderr, report.path);
  if (member != nullptr) printMemberName(stderr, member);
  std::fprintf(stderr, ": %s\n", reason);
}

void reportSkipped(const ArchiveReport& report, const NamedImage& member) {
  if (report.json) {
    std::fputs("{\"file\": ", stdout);
    printJsonMemberName(stdout, report.path);
    std::fputs(", \"member\": ", stdout);
    printJsonMemberName(stdout, member.member.c_str());
    std::printf(", \"skipped\": \"%s\"}\n", member.reason.c_str());
  } else {
    printPath(stdout, report.path);
    printMemberName(stdout, member.member.c_str());
    std::printf(": skipped, %s\n", member.reason.c_str());
  }
}

}  // namespace

void printMemberName(std::FILE* out, const char* member) {
  std::fputs(": ", out);
  printPath(out, member);
}

void printJsonMemberName(std::FILE* out, const char* member) {
  if (isValidUtf8(asBytes(member), std::strlen(member))) {
    printJsonText(out, member);
  } else {
    printJsonString(out, member);
  }
}

int reportArchive(PathImages& input, const ArchiveReport& report) {
  int images = 0;
  int status = 0;
  std::string reason;
  while (const NamedImage* member = input.next()) {
    const char* name = member->member.c_str();
    switch (member->state) {
      case ImageState::kReadable:
        if (input.openIn(gDiskImage, reason)) {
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
  if (images == 0 && status == 0) {
    reportFailure(report, nullptr, "no D88 image in the archive");
    status = 1;
  }
  return status;
}
