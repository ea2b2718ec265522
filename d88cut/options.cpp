/*
 * Reads argv into CutOptions in two steps. OptionMatcher first walks the arguments: options are
 * applied through kCutOptionTable as they come, and all other words are collected in order. Only
 * after the walk does parseCutOptions decide whether those words are all images or an image and a
 * mode, because --mode may stand last. Help, version and errors are printed here and end the
 * parse, which leaves the caller just the outcome. The images and the mode are pointers into argv,
 * so argv must outlive the options.
 */
#include "d88cut/options.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/decimal_number.h"
#include "common/messages.h"
#include "common/option_table.h"
#include "common/path_arguments.h"
#include "common/shown_path.h"
#include "common/standard_output.h"
#include "common/version.h"
#include "d88cut/messages.h"
#include "input/archive_reader.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/program_start.h"

namespace {

// The help's text; program is the name the usage lines give.
std::string helpText(const char* program) {
  const std::string name = program;
  // The usage line as a usage error gives it: kUsageFormat holds one %s.
  std::string text(sizeof kUsageFormat + name.size(), '\0');
  text.resize(static_cast<std::size_t>(
      std::max(0, std::snprintf(text.data(), text.size(), kUsageFormat, program))));
  // The seven spaces are the width of "Usage: ", which puts these forms under the first one.
  text += "       " + name + " [d88file] [mode]\n" +  //
          "       " + name + " [options] [--] d88file [mode]\n" + "       " + name +
          " [options] [--] d88file d88file...\n";
  text +=
      "\n"
      "Cuts BIOS, OPMDRV, PSGDRV, MA000-MA014 and MB000-MB014 out of each disk of\n"
      "the D88 image d88file that carries the label \"RIV3 A-DISK\", into the\n"
      "current directory, replacing files of those names. The image is only read.\n"
      "Each file is written to a temporary file beside it and renamed over its name\n"
      "once complete: an earlier file is replaced whole or not at all, keeping its\n"
      "permissions (and ACL), and a link under the name is replaced, never\n"
      "written through.\n"
      "\n"
      "mode:\n"
      "  1      extract from every disk, labelled or not\n"
      "  2      extract from no disk\n"
      "  other  extract from the disks that carry the label (also without mode)\n"
      "\n"
      "Several images: when the second argument is no mode (digits, maybe signed)\n"
      "and names a file, looks like a file name (holds '.', '/' or '\\') or has\n"
      "more arguments after it, every argument is an image, and each image's files\n"
      "go into a folder named after it without its extension (a.d88 into a/) in\n"
      "the output folder, after a line naming the image. Two images whose names\n"
      "give one folder are kept apart, as is an image whose folder name a file\n"
      "takes (the image g1 itself): the later one gets a-2/, then a-3/ and so on\n"
      "(names compared without regard to case). On Windows a folder name never\n"
      "ends in a dot or a space (bar..d88 into bar_/, foo .d88 into foo/), a\n"
      "device name gets _ (CON.d88 into CON_/), and names are compared as Windows\n"
      "resolves them. An image that is missing or fails is reported and the run\n"
      "goes on.\n"
      "\n"
      "options, anywhere before -- (which ends them):\n"
      "  -C, --directory=DIR   write into folder DIR, made if missing\n"
      "      --per-disk        each disk's files into a folder disk-NN (its index)\n"
      "      --disk=N[,N...]   look only at these disks (0 is the first; repeatable)\n"
      "      --mode=N          the mode, for every image (then every argument is\n"
      "                        an image)\n"
      "      --member=NAME     of an archive, cut only this image member (repeatable)\n"
      "  -l, --list            write nothing: list the files each disk would give,\n"
      "                        marking those that would not be written (and why)\n"
      "                        and those read from flagged sectors\n"
      "  -k, --keep-old-files  leave an existing file of an output name as it is\n"
      "  -q, --quiet           no header, recognition or progress lines\n"
      "      --utf8            every line in UTF-8, the Japanese ones too (without\n"
      "                        it those are Shift_JIS but on a UTF-8 terminal)\n"
      "  -h, --help            show this help\n"
      "      --version         show the version\n"
      "Short options bundle: -lq is -l -q, and -C takes the rest of its argument\n"
      "or else the next one (-qC out, -Cout). An argument of one '-' whose first\n"
      "letter is no option's (-1, -game.d88) is the mode or an image.\n"
      "\n"
      "A multi-disk image, each disk's files apart (out/disk-00, out/disk-01, ...):\n"
      "  d88cut -C out --per-disk games.d88\n"
      "Every image of a folder, each into its own folder (out/games, out/tools):\n"
      "  d88cut -C out *.d88\n"
      "\n"
      "On Windows, images dropped onto d88cut.exe in Explorer are each cut into a\n"
      "folder beside them (C:\\games\\foo.d88 into C:\\games\\foo), and the window\n"
      "waits for Enter; a double-click shows how to use it. There d88cut matches\n"
      "'*' and '?' in an image itself, as cmd hands them on (d88cut.exe -C out *.d88).\n"
      "\n"
      "Exit status: 0 when every disk of every image was walked; 1 on a usage\n"
      "error, an image that cannot be opened or read, an output file that cannot\n"
      "be written or was kept (-k), an output name that is an image the run\n"
      "reads, or standard output that did not take every line.\n";
  text +=
      "\nd88file may also be a disk image of another format, known by its content,\n"
      "never by its name: IMD, TD0, FDI, NFD (r0, r1), FDD (Virtual98), DIM,\n"
      "DCP/DCU, HDM, or a raw dump whose size fits one geometry. d88info names\n"
      "its format.\n";
  // This part shows only where readsArchives says that archives can be read, so the help does not
  // offer them elsewhere.
  if (readsArchives()) {
    text +=
        "\nd88file may be a zip, 7z, LZH, RAR or tar archive, or a .gz, .bz2 or .xz file:\n"
        "one image member is cut as the image itself; several each into a folder\n"
        "named after the member (a.d88 into a/). A hard link to an image member is\n"
        "an image of its own name; symbolic links, folders, devices and FIFOs in an\n"
        "archive are never followed or made, only named. With --member, only the\n"
        "members named are cut, and nothing of an image that is no archive; a name\n"
        "no archive holds is an error.\n";
  }
  return text;
}

// Prints the two usage lines and returns the failure, so a caller can end with it in one
// statement. A message about the particular error has to be printed before the call.
ParseOutcome usageError(const char* program) {
  printText(stderr, kUsageFormat, program);
  printText(stderr, kTryHelpFormat, program);
  return ParseOutcome::kExitFailure;
}

// Matches whole words only. A bundle such as -qh is not one of them, so as the first of several
// arguments it still shows the help.
bool isHelpOrVersion(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ||
         std::strcmp(arg, "--version") == 0;
}

// Reads "N" or "N,N,...": each a disk index.
bool addDisks(CutOptions& options, const char* text) {
  // Gathered apart from options, so a list that turns out bad halfway changes nothing: "1,,2"
  // reads 1, then fails on the empty item, and options.disks stays as it was.
  std::vector<int> disks;
  for (std::string_view rest = text;;) {
    const std::size_t comma = rest.find(',');
    long long index = 0;
    // The limit INT_MAX is what makes the cast to int below lossless: 2147483647 is taken,
    // 2147483648 refused. Without a comma, substr runs to the end of the text.
    if (!readDecimal(rest.substr(0, comma), INT_MAX, index)) return false;
    disks.push_back(static_cast<int>(index));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Appended, not assigned, so --disk=3,0 followed by --disk 12 gives 3, 0, 12.
  options.disks.insert(options.disks.end(), disks.begin(), disks.end());
  return true;
}

bool setFolder(CutOptions& options, const char* value) {
  options.folder = value;
  return true;
}

// Keeps the pointer, not a copy of the text. Being non-null is what later tells parseCutOptions
// that --mode was given.
bool setMode(CutOptions& options, const char* value) {
  options.mode = value;
  return true;
}

bool addMember(CutOptions& options, const char* value) {
  options.members.emplace_back(value);
  return true;
}

// A row that names a bool member sets it as a flag; a row with a function hands it the option's
// value. When the function returns false, the row's last text says what was wrong with the value,
// so only addDisks, the one that can fail, has such a text. '\0' stands for no short letter.
constexpr OptionRow<CutOptions> kCutOptionTable[] = {
    {"directory", 'C', OptionValue::kRequired, setFolder},
    {"per-disk", '\0', OptionValue::kNone, &CutOptions::perDisk},
    {"disk", '\0', OptionValue::kRequired, addDisks, "not a disk index or a comma list of them"},
    {"mode", '\0', OptionValue::kRequired, setMode},
    {"member", '\0', OptionValue::kRequired, addMember},
    {"list", 'l', OptionValue::kNone, &CutOptions::list},
    {"utf8", '\0', OptionValue::kNone, &CutOptions::utf8},
    {"keep-old-files", 'k', OptionValue::kNone, &CutOptions::keepOld},
    {"quiet", 'q', OptionValue::kNone, &CutOptions::quiet},
    {"help", 'h', OptionValue::kNone, &CutOptions::help},
    {"version", '\0', OptionValue::kNone, &CutOptions::version},
};

}  // namespace

ParseOutcome parseCutOptions(int argc, char** argv, CutOptions& options) {
  // argv[0] is not read when argc is 0. program points into usage, which therefore has to live
  // until the function returns.
  const std::string usage = usageName(argc > 0 ? argv[0] : nullptr);
  const char* program = usage.c_str();
  std::vector<const char*> words;
  // Where the matcher starts. For "d88cut --help 1" the first word is already taken as the image,
  // so the walk begins at 2; for "d88cut --help" alone argc is 2 and the word stays an option.
  int first = 1;
  // As always: --help or --version first of several arguments is the image.
  if (argc > 2 && isHelpOrVersion(argv[1])) words.push_back(argv[first++]);
  OptionMatcher matcher(argc, argv, first, kCutOptionTable);
  for (OptionMatch match; matcher.next(match);) {
    // A word of one '-' that is no bundle is an image or the mode.
    if (match.kind == MatchKind::kWord || match.kind == MatchKind::kDashWord) {
      words.push_back(match.text);
      continue;
    }
    std::string error;
    // Applies one option. The error text can hold the argument as it was typed, so it goes through
    // shownPath before it is printed.
    if (!setOptionField(kCutOptionTable, match, options, error)) {
      printMessage("%s\n", shownPath(error).c_str());
      return usageError(program);
    }
    // Checked after each option, not after the walk, so the first of help, version or an error
    // decides: "-q --help --bogus" shows the help and never reaches the unknown option.
    if (options.help) {
      writeStandardOutput(helpText(program));
      return ParseOutcome::kExitSuccess;
    }
    if (options.version) {
      std::printf("d88cut %s\n", kVersion);
      return ParseOutcome::kExitSuccess;
    }
  }
  // Checked for every word before images and mode are told apart, so a mode is held to it as well.
  // This failure ends without the usage lines.
  if (reportQuoteInPath(options.folder.c_str())) return ParseOutcome::kExitFailure;
  for (const char* word : words) {
    if (reportQuoteInPath(word)) return ParseOutcome::kExitFailure;
  }
  if (words.empty()) return usageError(program);
  // The order matters: words[1] is read only once the size is known not to be 1, and the empty
  // case has returned above.
  const bool allImages =
      options.mode != nullptr || words.size() == 1 || isSecondImage(words[1], words.size() > 2);
  if (allImages) {
    options.images = words;
    return ParseOutcome::kRun;
  }
  // At least two words are left here, and the second is a mode. "a.d88 1 b.d88" has one too many
  // and is an error.
  if (words.size() != 2) return usageError(program);
  options.images = {words[0]};
  options.mode = words[1];
  return ParseOutcome::kRun;
}

// A mode spelling wins even over an existing file of that name, so "a.d88 1" is always mode 1. The
// file system is asked last, only when the word itself does not settle it: "a.d88 c" makes c the
// mode unless an entry c exists, while "a.d88 c b.d88" makes it an image.
bool isSecondImage(const char* word, bool moreFollow) {
  if (isModeSpelling(word)) return false;
  return moreFollow || std::strpbrk(word, "./\\") != nullptr || entryExists(word);
}

// Goes once over the text: blanks, at most one sign, digits, then the end. " -12" passes; "1 "
// fails on the trailing blank and "--1" on the second sign. The range from '\t' to '\r' takes in
// newline, vertical tab and form feed.
bool isModeSpelling(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '-' || *p == '+') ++p;
  // At least one digit is required, which refuses "", "-" and "+".
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  return *p == '\0';
}

bool isChosenDisk(const CutOptions& options, int index) {
  // An empty list can only mean that --disk was not given, as addDisks adds at least one index
  // whenever it succeeds.
  return options.disks.empty() ||
         std::find(options.disks.begin(), options.disks.end(), index) != options.disks.end();
}
