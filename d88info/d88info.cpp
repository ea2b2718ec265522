#include "d88info/d88info.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/standard_output.h"
#include "common/version.h"
#include "d88info/disk_report.h"
#include "d88info/escape.h"
#include "d88info/report_text.h"
#include "image/d88_image.h"
#include "platform/file_io.h"

namespace {

struct Options {
  bool sectors = false;
  bool json = false;
  const char* path = nullptr;
};

constexpr char kUsage[] = "Usage: d88info [--sectors] [--json] IMAGE\n";

void printHelp() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "\n"
      "Shows what is on a D88 image: for every disk its offset, name, media type,\n"
      "size, tracks and sectors, whether d88cut extracts from it by its label and\n"
      "why not, and the irregularities of its records.\n"
      "\n"
      "  --sectors   also list the sector IDs of every present track\n"
      "  --json      print one JSON document instead of text\n"
      "  -h, --help  show this help        --version  show the version\n"
      "\n"
      "Exit status: 0 on success, 1 when the image cannot be opened or holds no\n"
      "disk, 2 on a usage error.\n",
      stdout);
}

// Returns 0 to go on, or the exit status to stop with.
int parseArguments(int argc, char** argv, Options& options) {
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!endOfOptions && std::strcmp(arg, "--") == 0) {
      endOfOptions = true;
    } else if (!endOfOptions && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      printHelp();
      return -1;
    } else if (!endOfOptions && std::strcmp(arg, "--version") == 0) {
      std::printf("d88info %s\n", kVersion);
      return -1;
    } else if (!endOfOptions && std::strcmp(arg, "--sectors") == 0) {
      options.sectors = true;
    } else if (!endOfOptions && std::strcmp(arg, "--json") == 0) {
      options.json = true;
    } else if (!endOfOptions && arg[0] == '-' && arg[1] != '\0') {
      std::fprintf(stderr, "d88info: unknown option %s\n%s", arg, kUsage);
      return 2;
    } else if (options.path == nullptr) {
      options.path = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (options.path == nullptr) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return 0;
}

// The file's size in bytes, or -1.
long long fileSize(const char* path) {
  std::FILE* file = openFile(path, "rb");
  if (file == nullptr) return -1;
  std::int64_t size = -1;
  if (seekFile(file, 0, SEEK_END)) size = tellFile(file);
  std::fclose(file);
  return size;
}

const std::uint8_t* asBytes(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

void printMedia(int type) {
  const char* name = mediaName(type);
  if (name != nullptr) {
    std::printf("media 0x%02X (%s)", type, name);
  } else {
    std::printf("media 0x%02X", type);
  }
}

void printTextDisk(D88Image& image, const DiskReport& report, bool sectors) {
  char text[512];
  escapeText(text, sizeof text, asBytes(report.name), std::strlen(report.name));
  std::printf("disk %d at offset %lld: \"%s\", ", report.index,
              static_cast<long long>(report.offset), text);
  printMedia(report.mediaType);
  std::printf(", size %u, %d of %d tracks, %lld sector%s, ", report.diskSize, report.presentTracks,
              kTrackCount, report.sectors, report.sectors == 1 ? "" : "s");
  if (report.verdict == LabelVerdict::kLabelled) {
    std::puts("label: yes");
  } else {
    formatReason(text, sizeof text, report);
    std::printf("label: no, %s\n", text);
  }
  for (int k = 0; k < kNoteKindCount; ++k) {
    if (report.notes[k].count == 0) continue;
    formatNote(text, sizeof text, static_cast<NoteKind>(k), report.notes[k]);
    std::printf("  note: %s\n", text);
  }
  if (!sectors) return;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!isTrackPresent(image, t)) continue;
    const SectorListing* records = nullptr;
    const int count = listTrack(image, t, &records);
    std::printf("  track %d (C %d H %d): ", t, t >> 1, t & 1);
    printTrackIds(stdout, t, records, count);
    std::putchar('\n');
  }
}

void printJsonDisk(D88Image& image, const DiskReport& report, bool sectors) {
  std::printf("{\"index\": %d, \"offset\": %lld, \"name\": ", report.index,
              static_cast<long long>(report.offset));
  printJsonString(stdout, report.name);
  std::printf(", \"media_type\": %d, \"media_name\": ", report.mediaType);
  const char* media = mediaName(report.mediaType);
  if (media != nullptr) {
    printJsonString(stdout, media);
  } else {
    std::fputs("null", stdout);
  }
  std::printf(", \"disk_size\": %u, \"tracks_present\": %d, \"sectors\": %lld, ", report.diskSize,
              report.presentTracks, report.sectors);
  std::printf("\"labelled\": %s, \"verdict\": ",
              report.verdict == LabelVerdict::kLabelled ? "true" : "false");
  printJsonString(stdout, verdictName(report.verdict));
  std::fputs(", \"reason\": ", stdout);
  char text[512];
  formatReason(text, sizeof text, report);
  if (report.verdict == LabelVerdict::kLabelled) {
    std::fputs("null", stdout);
  } else {
    printJsonString(stdout, text);
  }
  if (report.verdict == LabelVerdict::kOtherBytes) {
    std::fputs(", \"label_bytes\": ", stdout);
    printJsonString(stdout, report.labelBytes, kLabelSize);
  }
  std::fputs(", \"notes\": [", stdout);
  bool first = true;
  for (int k = 0; k < kNoteKindCount; ++k) {
    const Note& note = report.notes[k];
    if (note.count == 0) continue;
    std::fputs(first ? "" : ", ", stdout);
    first = false;
    std::fputs("{\"kind\": ", stdout);
    printJsonString(stdout, noteKindName(static_cast<NoteKind>(k)));
    std::printf(
        ", \"count\": %d, \"track\": %d, \"record\": %d, \"offset\": %lld, \"text\": ", note.count,
        note.first.track, note.first.record, static_cast<long long>(note.first.offset));
    formatNote(text, sizeof text, static_cast<NoteKind>(k), note);
    printJsonString(stdout, text);
    std::fputs("}", stdout);
  }
  std::fputs("]", stdout);
  if (sectors) {
    std::fputs(", \"tracks\": [", stdout);
    bool firstTrack = true;
    for (int t = 0; t < kTrackCount; ++t) {
      if (!isTrackPresent(image, t)) continue;
      const std::uint32_t offset = image.currentTrackOffset(t);
      const SectorListing* records = nullptr;
      const int count = listTrack(image, t, &records);
      std::printf("%s\n    {\"track\": %d, \"c\": %d, \"h\": %d, \"offset\": %lld, \"records\": [",
                  firstTrack ? "" : ",", t, t >> 1, t & 1,
                  static_cast<long long>(report.offset) + offset);
      firstTrack = false;
      for (int i = 0; i < count; ++i) {
        const SectorHeader& h = records[i].header;
        std::printf(
            "%s{\"c\": %d, \"h\": %d, \"r\": %d, \"n\": %d, \"sector_count\": %d, "
            "\"data_length\": %d, \"offset\": %lld}",
            i > 0 ? ", " : "", h.c, h.h, h.r, h.n, h.sectorCount, h.dataLength,
            static_cast<long long>(records[i].position));
      }
      std::fputs("]}", stdout);
    }
    std::fputs("]", stdout);
  }
  std::fputs("}", stdout);
}

}  // namespace

int runD88Info(int argc, char** argv) {
  Options options;
  const int parsed = parseArguments(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;

  char path[1024];
  escapePath(path, sizeof path, options.path);
  if (!gDiskImage.open(options.path)) {
    std::fprintf(stderr, "d88info: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const long long size = fileSize(options.path);
  const int count = gDiskImage.diskCount();
  if (count == 0 || size < 0) {
    std::fprintf(stderr, "d88info: %s: no disk found\n", path);
    return 1;
  }

  if (options.json) {
    std::fputs("{\"file\": ", stdout);
    printJsonString(stdout, asBytes(options.path), std::strlen(options.path));
    std::printf(", \"size\": %lld, \"disk_count\": %d, \"disks\": [", size, count);
  } else {
    std::printf("%s: %lld bytes, %d disk%s\n", path, size, count, count == 1 ? "" : "s");
  }
  long long end = 0;
  for (int i = 0; i < count; ++i) {
    static DiskReport report;
    describeDisk(gDiskImage, i, size, report);
    end = report.offset + report.diskSize;
    if (options.json) {
      std::fputs(i > 0 ? ",\n  " : "\n  ", stdout);
      printJsonDisk(gDiskImage, report, options.sectors);
    } else {
      printTextDisk(gDiskImage, report, options.sectors);
    }
  }
  const long long trailing = size > end ? size - end : 0;
  if (options.json) {
    std::printf("\n], \"trailing_bytes\": %lld}\n", trailing);
  } else if (trailing > 0) {
    std::printf("%lld byte%s past the end of the last disk%s\n", trailing, trailing == 1 ? "" : "s",
                count == kMaxDisks ? " (at most 64 disks are read)" : "");
  }
  return flushStandardOutput("d88info") ? 0 : 1;
}
