#include "d88info/archive_report.h"

#include <string>

#include "common/messages.h"
#include "d88info/escape.h"
#include "image/d88_image.h"

namespace {

class Reporter : public MemberVisitor {
 public:
  explicit Reporter(const ArchiveReport& archiveReport) : report(archiveReport) {}

  bool visit(ArchiveMember& member) override {
    const char* name = member.name().c_str();
    if (member.kind() == MemberKind::kImage) {
      if (member.openIn(gDiskImage)) {
        ++images;
        if (report.reportImage(report.context, name) != 0) status = 1;
      } else {
        fail(name, member.reason().c_str());
      }
    } else if (member.kind() == MemberKind::kUnreadable) {
      fail(name, member.reason().c_str());
    } else if (report.json) {
      std::fputs("{\"file\": ", stdout);
      printJsonPath(stdout, report.path);
      std::fputs(", \"member\": ", stdout);
      printJsonPath(stdout, name);
      std::printf(", \"skipped\": \"%s\"}\n", skippedBecause(member.kind()));
    } else {
      writeShownPath(stdout, report.path);
      printMemberName(stdout, name);
      std::printf(": skipped, %s\n", skippedBecause(member.kind()));
    }
    return true;
  }

  void fail(const char* member, const char* reason) {
    std::fflush(stdout);
    reportPathFailure(std::string(report.path) + ": " + member, reason);
    status = 1;
  }

  const ArchiveReport& report;
  int images = 0;
  int status = 0;
};

}  // namespace

void printMemberName(std::FILE* out, const char* member) {
  std::fputs(": ", out);
  writeShownPath(out, member);
}

int reportArchive(ImageInput& input, const ArchiveReport& report) {
  Reporter reporter(report);
  const bool whole = input.visitMembers(reporter);
  gDiskImage.open(nullptr);
  if (!whole) {
    std::fflush(stdout);
    reportPathFailure(report.path, input.archiveError());
    reporter.status = 1;
  }
  if (reporter.images == 0 && reporter.status == 0) {
    std::fflush(stdout);
    reportPathFailure(report.path, "no D88 image in the archive");
    reporter.status = 1;
  }
  return reporter.status;
}
