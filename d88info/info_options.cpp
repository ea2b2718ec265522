/*
 * Turns the command line into an InfoOptions and decides whether the run goes on. parseInfoOptions
 * walks the arguments, collecting plain words as paths and handing options to kInfoOptionTable,
 * whose rows set a flag or call one of the small setters here. Checks that need the whole command
 * line, such as options that exclude each other, wait until the walk is over. Help and version are
 * answered during the walk and end it.
 */
#include "d88info/info_options.h"

#include <cstdio>
#include <string>

#include "common/decimal_number.h"
#include "common/messages.h"
#include "common/option_table.h"
#include "common/path_arguments.h"
#include "common/shown_path.h"
#include "common/standard_output.h"
#include "common/version.h"
#include "input/archive_reader.h"

namespace {

// Shared by the help and the usage errors, so the two show the same line.
constexpr char kUsage[] = "Usage: d88info [OPTION...] PATH...\n";
// The error text in the jobs row of kInfoOptionTable repeats this limit in words, so change both
// together.
constexpr long long kMostJobs = 1024;

// The help's text.
std::string helpText() {
  std::string text = kUsage;
  text +=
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
      "  --member=NAME    of an archive, report only this member (repeatable)\n"
      "  --force          read a PATH as a D88 image even when its first bytes are\n"
      "                   no D88 disk header\n"
      "  --hash           also give the size, CRC32, MD5 and SHA-1 of each image (or\n"
      "                   archive member) as a whole and of each of its disks\n"
      "  --dat LIST       say which image and disk is a dump the list knows (a Logiqx\n"
      "                   datafile or a software list; a folder: every .xml and .dat\n"
      "                   in it; repeatable)\n"
      "  -j, --jobs N     read with N threads (default: one per processor; at most\n"
      "                   4 a processor are used)\n"
      "  --utf8           write every line in UTF-8: disk names as their text, not\n"
      "                   as escapes of their bytes, also where the output is no\n"
      "                   UTF-8 terminal\n"
      "  -h, --help       show this help\n"
      "  --version        show the version\n"
      "Short options bundle: -rj4 is -r -j 4. Numbers may have leading zeros.\n"
      "\n"
      "On Windows, images dropped onto d88info.exe in Explorer are reported in its\n"
      "window, which waits for Enter; there d88info matches '*' and '?' in a PATH\n"
      "itself, as cmd hands them on (d88info.exe --summary *.d88).\n"
      "\n"
      "Exit status: 0 on success, 1 when an image cannot be opened or read, is no\n"
      "D88 image or holds no disk, 2 on a usage error, 130 when a scan of several\n"
      "PATHs or -r was interrupted (what was done is written).\n"
      "\n"
      "IMAGE may also be of another format, known by its content: IMD, TD0, FDI,\n"
      "NFD (r0, r1), FDD (Virtual98), DIM, DCP/DCU, HDM, or a raw dump whose size\n"
      "fits one geometry; the report names it (format: FDI) and what it does not\n"
      "record.\n";
  // Added at run time because archive support depends on what readsArchives() reports; without it
  // the help does not promise archives.
  if (readsArchives()) {
    text +=
        "\nIMAGE may be an archive (zip, 7z, LZH, RAR, tar, .gz, .bz2, .xz): each image\n"
        "member is reported under a line naming it, the others named as skipped;\n"
        "with --summary each image member is a line and counts as an image.\n";
  }
  return text;
}

// Returns the exit status for a usage error, 2, so that a caller can report and leave in one
// statement. The usage line goes to stderr and stays out of a report on stdout.
int usageError(const std::string& error) {
  printMessage("%s\n", shownPath(error).c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Appends, so a repeated --member adds a name instead of replacing the last one. Any value is
// accepted here, even one that no archive member has.
bool addMember(InfoOptions& options, const char* value) {
  options.members.emplace_back(value);
  return true;
}

bool addDat(InfoOptions& options, const char* value) {
  options.dats.emplace_back(value);
  return true;
}

// The bound passed to readDecimal keeps the cast to int from losing anything, and 0 is refused
// separately. A repeated option overwrites the earlier number: -j2 -j8 leaves 8. The help's limit
// of 4 threads a processor is not applied here, so -j 1024 is stored as 1024.
bool setJobs(InfoOptions& options, const char* value) {
  long long jobs = 0;
  if (!readDecimal(value, kMostJobs, jobs) || jobs < 1) return false;
  options.jobs = static_cast<int>(jobs);
  return true;
}

// A row gives the long name, the short letter ('\0' for none), whether a value follows, and the
// flag or setter it acts on. Only jobs carries an error text, since setJobs is the one setter that
// can refuse a value.
constexpr OptionRow<InfoOptions> kInfoOptionTable[] = {
    {"sectors", '\0', OptionValue::kNone, &InfoOptions::sectors},
    {"json", '\0', OptionValue::kNone, &InfoOptions::json},
    {"summary", '\0', OptionValue::kNone, &InfoOptions::summary},
    {"all", '\0', OptionValue::kNone, &InfoOptions::all},
    {"force", '\0', OptionValue::kNone, &InfoOptions::force},
    {"recursive", 'r', OptionValue::kNone, &InfoOptions::recursive},
    {"member", '\0', OptionValue::kRequired, addMember},
    {"utf8", '\0', OptionValue::kNone, &InfoOptions::utf8},
    {"hash", '\0', OptionValue::kNone, &InfoOptions::hash},
    {"dat", '\0', OptionValue::kRequired, addDat},
    {"jobs", 'j', OptionValue::kRequired, setJobs, "not a number of threads from 1 to 1024"},
    {"help", 'h', OptionValue::kNone, &InfoOptions::help},
    {"version", '\0', OptionValue::kNone, &InfoOptions::version},
};

}  // namespace

// Returns 0 when options is ready for a run, 2 after a usage error, and -1 when help or version
// was shown. The -1 is no exit status: it tells the caller to stop although nothing went wrong.
int parseInfoOptions(int argc, char** argv, InfoOptions& options) {
  OptionMatcher matcher(argc, argv, 1, kInfoOptionTable);
  for (OptionMatch match; matcher.next(match);) {
    if (match.kind == MatchKind::kWord) {
      options.paths.push_back(match.text);
      continue;
    }
    std::string error;
    if (!setOptionField(kInfoOptionTable, match, options, error)) return usageError(error);
    // Tested after each option, so what follows is not looked at: -h -j0 shows the help, though
    // -j0 alone is an error. No PATH is needed either.
    if (options.help) {
      writeStandardOutput(helpText());
      return -1;
    }
    if (options.version) {
      std::printf("d88info %s\n", kVersion);
      return -1;
    }
  }
  for (const char* path : options.paths) {
    if (reportQuoteInPath(path)) return 2;
  }
  // Comes before the checks of combinations, so --sectors --summary without a PATH gets the bare
  // usage line and not the message about choosing one.
  if (options.paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.sectors && options.summary) {
    return usageError("--sectors lists every record, --summary none: choose one");
  }
  // Rejected instead of ignored, since --all changes nothing in a full report. --json is not
  // checked against either mode, as both have a JSON form.
  if (options.all && !options.summary) return usageError("--all goes with --summary");
  if (!options.members.empty() && options.summary) {
    return usageError("--member reports members in full, --summary in a line: choose one");
  }
  return 0;
}
