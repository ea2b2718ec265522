#include "d88info/info_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/version.h"
#include "input/archive_reader.h"

namespace {

constexpr char kUsage[] = "Usage: d88info [OPTION...] PATH...\n";

void printHelp() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "\n"
      "Shows what is on D88 images: for every disk its offset, name, media type,\n"
      "write protection, size, tracks and sectors, whether d88cut extracts from it\n"
      "by its label and why not, and the irregularities and flags of its records.\n"
      "Several PATHs are reported one after another, in the order given.\n"
      "\n"
      "  --sectors        also list every present track: density, sector IDs, marks\n"
      "  --json           print one JSON document an image instead of text\n"
      "  -r, --recursive  read every file under each folder PATH, in the order of\n"
      "                   their paths; links to folders are not followed\n"
      "  --summary        one line an image: its disks, the disks with the label\n"
      "                   (those d88cut cuts), the number of notes; then a line\n"
      "                   of totals; with --json, JSON Lines\n"
      "  --all            with --summary, a line also for each file that is no image\n"
      "  --force          read a PATH as a D88 image even when its first bytes are\n"
      "                   no D88 disk header\n"
      "  -j, --jobs N     read with N threads (default: one per processor)\n"
      "  -h, --help       show this help        --version  show the version\n"
      "\n"
      "Exit status: 0 on success, 1 when an image cannot be opened or read, is no\n"
      "D88 image or holds no disk, 2 on a usage error.\n",
      stdout);
  if (readsArchives()) {
    std::fputs(
        "\nIMAGE may be an archive (zip, 7z, LZH, RAR, tar, .gz, .bz2, .xz): each image\n"
        "member is reported under a line naming it, the others named as skipped;\n"
        "with --summary each image member is a line and counts as an image.\n",
        stdout);
  }
}

int usageError(const char* what, const char* arg) {
  std::fprintf(stderr, "d88info: %s%s\n%s", what, arg, kUsage);
  return 2;
}

// Returns true iff text is a whole decimal number from 1 to 1024.
bool parseJobs(const char* text, int& jobs) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 1024) return false;
  jobs = static_cast<int>(value);
  return true;
}

}  // namespace

int parseInfoOptions(int argc, char** argv, InfoOptions& options) {
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool option = !endOfOptions && arg[0] == '-' && arg[1] != '\0';
    if (!option) {
      options.paths.push_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      endOfOptions = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      printHelp();
      return -1;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::printf("d88info %s\n", kVersion);
      return -1;
    } else if (std::strcmp(arg, "--sectors") == 0) {
      options.sectors = true;
    } else if (std::strcmp(arg, "--json") == 0) {
      options.json = true;
    } else if (std::strcmp(arg, "--summary") == 0) {
      options.summary = true;
    } else if (std::strcmp(arg, "--all") == 0) {
      options.all = true;
    } else if (std::strcmp(arg, "--force") == 0) {
      options.force = true;
    } else if (std::strcmp(arg, "-r") == 0 || std::strcmp(arg, "--recursive") == 0) {
      options.recursive = true;
    } else if (std::strcmp(arg, "-j") == 0 || std::strcmp(arg, "--jobs") == 0) {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      if (!parseJobs(value, options.jobs)) {
        return usageError("-j takes a number of threads from 1 to 1024, not ",
                          value == nullptr ? "nothing" : value);
      }
    } else if (std::strncmp(arg, "--jobs=", 7) == 0 || (arg[1] == 'j' && arg[2] != '\0')) {
      const char* value = arg[1] == 'j' ? arg + 2 : arg + 7;
      if (!parseJobs(value, options.jobs)) {
        return usageError("-j takes a number of threads from 1 to 1024, not ", value);
      }
    } else {
      return usageError("unknown option ", arg);
    }
  }
  if (options.paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.sectors && options.summary) {
    return usageError("--sectors lists every record, --summary none: choose one", "");
  }
  if (options.all && !options.summary) return usageError("--all goes with --summary", "");
  return 0;
}
