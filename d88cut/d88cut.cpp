#include "d88cut/d88cut.h"

#include <cstdio>
#include <cstring>

#include "common/identification.h"
#include "common/image_failure.h"
#include "common/version.h"
#include "d88cut/disk_mode.h"
#include "d88cut/extraction.h"
#include "d88cut/messages.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "platform/console.h"

std::uint8_t transferBuffer[kTransferBufferSize];

namespace {

void printHelp(const char* program) {
  std::printf(kUsageFormat, program);
  std::printf(
      "       %s [d88file] [mode]\n"
      "\n"
      "Cuts BIOS, OPMDRV, PSGDRV, MA000-MA014 and MB000-MB014 out of each disk of\n"
      "the D88 image d88file that carries the label \"RIV3 A-DISK\", into the\n"
      "current directory, replacing files of those names. The image is only read.\n"
      "\n"
      "mode:\n"
      "  1      extract from every disk, labelled or not\n"
      "  2      extract from no disk\n"
      "  other  extract from the disks that carry the label (also without mode)\n"
      "\n"
      "  -h, --help  show this help        --version  show the version\n"
      "\n"
      "Exit status: 0 when every disk was walked; 1 on a wrong argument count,\n"
      "an image that cannot be opened or read, or an output file that cannot be\n"
      "written.\n",
      program);
}

}  // namespace

int runD88Cut(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printHelp(program);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("d88cut %s\n", kVersion);
    return 0;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, kUsageFormat, program);
    return 1;
  }
  if (!gDiskImage.open(argv[1])) {
    if (gDiskImage.openTooLarge()) {
      reportTooLargeStream("d88cut", argv[1]);
    } else {
      writeJapanese(stderr, kCannotOpenShiftJis, kCannotOpenUtf8);
    }
    return 1;
  }
  const int mode = argc == 3 ? parseDiskMode(argv[2]) : 0;

  bool allWritten = true;
  const int count = gDiskImage.diskCount();
  for (int i = 0; i < count; ++i) {
    // A disk that cannot be selected has no readable sector: it is never
    // labelled, and in mode 1 its sequence cuts nothing.
    gDiskImage.selectDisk(i);
    gDiskImage.setSectorRange(1, kExtractLastSector);
    const int got = readIdentificationSector(gDiskImage, transferBuffer);
    const bool labelled = carriesLabel(transferBuffer, got);
    if (mode == kModeEveryDisk || (mode != kModeNoDisk && labelled)) {
      writeJapanese(stdout, kRecognisedShiftJis, kRecognisedUtf8);
      allWritten = runExtractionSequence() && allWritten;
    }
  }
  std::fflush(stdout);
  const bool readFailed = reportReadError("d88cut", argv[1], gDiskImage);
  return allWritten && !readFailed ? 0 : 1;
}
