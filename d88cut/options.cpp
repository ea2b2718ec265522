#include "d88cut/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/version.h"
#include "d88cut/messages.h"
#include "input/archive_reader.h"
#include "platform/file_identity.h"

namespace {

void printHelp(const char* program) {
  std::printf(kUsageFormat, program);
  std::printf(
      "       %s [d88file] [mode]\n"
      "       %s [options] [--] d88file [mode]\n"
      "       %s [options] [--] d88file d88file...\n"
      "\n"
      "Cuts BIOS, OPMDRV, PSGDRV, MA000-MA014 and MB000-MB014 out of each disk of\n"
      "the D88 image d88file that carries the label \"RIV3 A-DISK\", into the\n"
      "current directory, replacing files of those names. The image is only read.\n"
      "Each file is written to a temporary file beside it and renamed over its name\n"
      "once complete: an earlier file is replaced whole or not at all, keeping its\n"
      "permissions, and a link under the name is replaced, never written through.\n"
      "\n"
      "mode:\n"
      "  1      extract from every disk, labelled or not\n"
      "  2      extract from no disk\n"
      "  other  extract from the disks that carry the label (also without mode)\n"
      "\n"
      "Several images: when the second argument is no mode (digits, maybe signed)\n"
      "and names a file, every argument is an image, and each image's files go\n"
      "into a folder named after it without its extension (a.d88 into a/) in the\n"
      "output folder, after a line naming the image. Two images whose names give\n"
      "one folder are kept apart: the later one gets a-2/, then a-3/ and so on\n"
      "(names compared without regard to case). A failing image is reported and\n"
      "the run goes on.\n"
      "\n"
      "options, anywhere before -- (which ends them):\n"
      "  -C, --directory=DIR   write into folder DIR, made if missing\n"
      "      --per-disk        each disk's files into a folder disk-NN (its index)\n"
      "      --disk=N[,N...]   look only at these disks (0 is the first; repeatable)\n"
      "      --mode=N          the mode, for every image (then every argument is\n"
      "                        an image)\n"
      "      --member=NAME     of an archive, cut only this image member (repeatable)\n"
      "  -l, --list            write nothing: list the files each disk would give,\n"
      "                        marking those that would not be written and those\n"
      "                        read from flagged sectors\n"
      "  -k, --keep-old-files  leave an existing file of an output name as it is\n"
      "  -q, --quiet           no header, recognition or progress lines\n"
      "  -h, --help            show this help\n"
      "      --version         show the version\n"
      "\n"
      "A multi-disk image, each disk's files apart (out/disk-00, out/disk-01, ...):\n"
      "  d88cut -C out --per-disk games.d88\n"
      "Every image of a folder, each into its own folder (out/games, out/tools):\n"
      "  d88cut -C out *.d88\n"
      "\n"
      "Exit status: 0 when every disk of every image was walked; 1 on a usage\n"
      "error, an image that cannot be opened or read, an output file that cannot\n"
      "be written or was kept (-k), an output name that is the image itself, or\n"
      "standard output that did not take every line.\n",
      program, program, program);
  if (readsArchives()) {
    std::fputs(
        "\nd88file may be a zip, 7z, LZH, RAR or tar archive, or a .gz, .bz2 or .xz file:\n"
        "one image member is cut as the image itself; several each into a folder\n"
        "named after the member (a.d88 into a/).\n",
        stdout);
  }
}

ParseOutcome usageError(const char* program) {
  std::fprintf(stderr, kUsageFormat, program);
  std::fprintf(stderr, kTryHelpFormat, program);
  return ParseOutcome::kExitFailure;
}

bool isHelpOrVersion(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ||
         std::strcmp(arg, "--version") == 0;
}

// Reads "N" or "N,N,...": each a decimal index of at most 9 digits.
bool parseDiskList(const char* text, std::vector<int>& disks) {
  const char* at = text;
  do {
    int value = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
      if (digits == 9) return false;
      value = value * 10 + (*at - '0');
    }
    if (digits == 0 || (*at != ',' && *at != '\0')) return false;
    disks.push_back(value);
  } while (*at++ == ',');
  return true;
}

// The value of an option that takes one: "--name=VALUE" or the next
// argument. Null when there is none; then i is unchanged.
const char* optionValue(int argc, char** argv, int& i, const char* inlineValue) {
  if (inlineValue != nullptr) return inlineValue;
  if (i + 1 >= argc) return nullptr;
  return argv[++i];
}

}  // namespace

ParseOutcome parseCutOptions(int argc, char** argv, CutOptions& options) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut";
  std::vector<const char*> words;
  bool modeOption = false;
  int i = 1;
  // As always: --help or --version first of several arguments is the image.
  if (argc > 2 && isHelpOrVersion(argv[1])) words.push_back(argv[i++]);
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      words.insert(words.end(), argv + i + 1, argv + argc);
      break;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      printHelp(program);
      return ParseOutcome::kExitSuccess;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("d88cut %s\n", kVersion);
      return ParseOutcome::kExitSuccess;
    }
    const char* equals = std::strncmp(arg, "--", 2) == 0 ? std::strchr(arg, '=') : nullptr;
    const std::size_t nameLength =
        equals != nullptr ? static_cast<std::size_t>(equals - arg) : std::strlen(arg);
    const char* inlineValue = equals != nullptr ? equals + 1 : nullptr;
    const auto is = [&](const char* name) {
      return std::strlen(name) == nameLength && std::strncmp(arg, name, nameLength) == 0;
    };
    if (is("-C") || is("--directory") || is("--disk") || is("--mode") || is("--member")) {
      const char* value = optionValue(argc, argv, i, inlineValue);
      if (value == nullptr || value[0] == '\0') {
        std::fprintf(stderr, "d88cut: option %.*s needs an argument\n",
                     static_cast<int>(nameLength), arg);
        return usageError(program);
      }
      if (is("--mode")) {
        options.mode = value;
        modeOption = true;
      } else if (is("--member")) {
        options.members.emplace_back(value);
      } else if (!is("--disk")) {
        options.folder = value;
      } else if (!parseDiskList(value, options.disks)) {
        std::fprintf(stderr, "d88cut: --disk: not a disk index or a comma list of them: %s\n",
                     value);
        return usageError(program);
      }
    } else if (inlineValue == nullptr && is("--per-disk")) {
      options.perDisk = true;
    } else if (inlineValue == nullptr && (is("-l") || is("--list"))) {
      options.list = true;
    } else if (inlineValue == nullptr && (is("-k") || is("--keep-old-files"))) {
      options.keepOld = true;
    } else if (inlineValue == nullptr && (is("-q") || is("--quiet"))) {
      options.quiet = true;
    } else if (std::strncmp(arg, "--", 2) == 0) {
      std::fprintf(stderr, "d88cut: unknown option %s\n", arg);
      return usageError(program);
    } else {
      words.push_back(arg);  // an image or the mode, even when it begins with '-'
    }
  }
  if (words.empty()) return usageError(program);
  const bool allImages =
      modeOption || words.size() == 1 || (!isModeSpelling(words[1]) && entryExists(words[1]));
  if (allImages) {
    options.images = words;
    return ParseOutcome::kRun;
  }
  if (words.size() != 2) return usageError(program);
  options.images = {words[0]};
  options.mode = words[1];
  return ParseOutcome::kRun;
}

bool isModeSpelling(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  return *p == '\0';
}

bool isChosenDisk(const CutOptions& options, int index) {
  return options.disks.empty() ||
         std::find(options.disks.begin(), options.disks.end(), index) != options.disks.end();
}
