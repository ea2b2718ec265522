// Fuzzes what users type: the input is d88cut's arguments, words split at
// each 0 byte, run through the entry its main runs, in a scratch folder.
// A word's "@name" stands for one of the prepared paths below (images,
// folders, links); a typed word holds no ".." and starts with no '/', and
// an output folder may not lead out of the working folder (such inputs are
// not run), so that what the run may write lies in it.
//
// The root holds images/ (never to change), trap/ (what links of the
// working folder point to: never written through) and work/ (the working
// folder). After each run: the status is 0 or 1; the root and images/ hold
// what they held, byte for byte; trap/ holds its one file unchanged; work/
// holds only the prepared entries, files of the 33 names, and folders named
// by a word, by an image's stem (a, a-2) or disk-NN. No temporary file is
// left, since none has an output name.
//
// And the promises of the listing and of accounting for every image: words
// that hold -l or --list (alone or in a bundle) write nothing, and the same
// words without it then write exactly the files the listing named, refuse
// exactly those it marked "not written" (with the same reasons) and end
// with its status. Every image word is cut (a file carries its mark) or
// named on standard error, each image member of the zip too, unless the
// mode asks for nothing it holds; no folder receives files of two images.
// Each image's sectors carry its own mark at byte 12, so a file tells
// which image it came from; one image is an IMD, read as its D88 form.
#include <dirent.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "common/shown_path.h"
#include "d88cut/d88cut.h"
#include "d88cut/disk_mode.h"
#include "d88cut/options.h"
#include "fuzz/scratch.h"
#include "testing/format_writers.h"
#include "testing/refusals.h"
#if D88_WITH_ARCHIVES
#include "fuzz/archive_writing.h"
#endif

namespace {

constexpr std::size_t kMostWords = 64;

std::string gRoot;
std::map<std::string, std::string> gTokens;      // "@name" -> path
std::map<std::string, std::string> gImageBytes;  // path under the root -> content
std::string gSelfBytes;                          // work/self.d88
std::set<std::string> gTokenPaths;               // what the "@name" tokens stand for
// The image paths of the tokens, with the marks of the files each gives (of
// each of its image members); none for one that is no image.
std::map<std::string, std::vector<std::uint8_t>> gImageMarks;
const char kVictim[] = "not to be written through a link\n";

// The links of work/ (and of work/out) that lead to trap/: a disk folder
// and an image's folder that d88cut must not follow.
const char* const kTrapLinks[] = {"disk-00", "a", "out/disk-01", "out/small"};

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::abort();
  }
  if (std::fclose(file) != 0) std::abort();
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The marks of the images (byte 12 of every sector, so of every file).
enum Mark : std::uint8_t {
  kMarkA = 0xA1,      // images/a.d88
  kMarkSub = 0xA2,    // images/sub/a.d88
  kMarkSmall = 0xA3,  // images/small.d88 (and imglink.d88, a link to it)
  kMarkSelf = 0xA4,   // work/self.d88
  kMarkImd = 0xA5,    // images/disk.imd, of another format
  kMarkPair = 0xB1,   // the zip's x/pair.d88
  kMarkPAIR = 0xB2,   // its PAIR.d88
  kMarkUp = 0xB3,     // its ../../up.d88
};

DiskSpec labelledDisk(int sectors, std::uint8_t mark) {
  DiskSpec disk;
  for (int t : {0, 11, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 78}) {
    disk.tracks[t] = standardTrack(t, sectors);
    for (SectorRecord& record : disk.tracks[t]) record.data[12] = mark;
  }
  putLabel(disk);
  return disk;
}

void addImage(const std::string& relative, const std::string& bytes) {
  writeFile(gRoot + "/" + relative, bytes);
  gImageBytes[relative] = bytes;
}

void makeImages() {
  if (mkdir((gRoot + "/images").c_str(), 0700) != 0 ||
      mkdir((gRoot + "/images/sub").c_str(), 0700) != 0 ||
      mkdir((gRoot + "/trap").c_str(), 0700) != 0 || mkdir((gRoot + "/work").c_str(), 0700) != 0) {
    std::abort();
  }
  DiskSpec plain;
  plain.tracks[0] = standardTrack(0, 4);
  const auto flagged = [](std::uint8_t mark) {
    DiskSpec disk = labelledDisk(16, mark);
    disk.tracks[70][3].status = kStatusDataCrcError;
    return disk;
  };
  addImage("images/a.d88",
           asText(buildImage({labelledDisk(16, kMarkA), plain, labelledDisk(16, kMarkA)})));
  addImage("images/sub/a.d88", asText(buildDisk(flagged(kMarkSub))));
  addImage("images/small.d88", asText(buildDisk(labelledDisk(16, kMarkSmall))));
  gSelfBytes = asText(buildDisk(labelledDisk(16, kMarkSelf)));
  addImage("images/none.d88", asText(buildDisk(plain)));
  // The listing foresees a run on an image of another format as on a D88.
  const Bytes imd = writeImd(flagged(kMarkImd));
  addImage("images/disk.imd", std::string(imd.begin(), imd.end()));
  addImage("images/text.txt", "not an image\n");
  addImage("images/empty.d88", "");
  writeFile(gRoot + "/trap/victim", kVictim);
#if D88_WITH_ARCHIVES
  // Two image members of one stem, one that tries to leave the folder, and
  // a text member.
  const Members members = {{"x/pair.d88", buildDisk(labelledDisk(16, kMarkPair))},
                           {"PAIR.d88", buildDisk(flagged(kMarkPAIR))},
                           {"../../up.d88", buildDisk(labelledDisk(16, kMarkUp))},
                           {"notes.txt", {'n', '\n'}}};
  const std::string zip = gRoot + "/images/pair.zip";
  if (!writeArchive(zip, archive_write_set_format_zip, nullptr, nullptr, members)) std::abort();
  gImageBytes["images/pair.zip"] = readWholeFile(zip);
#endif

  const std::map<std::string, std::string> tokens = {
      {"@a", "../images/a.d88"},
      {"@A", gRoot + "/images/a.d88"},
      {"@sub", "../images/sub/a.d88"},
      {"@small", "../images/small.d88"},
      {"@none", "../images/none.d88"},
      {"@imd", "../images/disk.imd"},
      {"@text", "../images/text.txt"},
      {"@empty", "../images/empty.d88"},
      {"@missing", "../images/missing.d88"},
      {"@images", "../images"},
      {"@self", "self.d88"},
      {"@imglink", "imglink.d88"},
      {"@out", "out"},
      {"@lnk", "lnk"},
      {"@new", "new/deep"},
      {"@plain", "plain"},
      {"@dang", "danglink"},
      {"@victim", "MA000"},
      {"@zip", "../images/pair.zip"},
  };
  gTokens = tokens;
  for (const auto& [token, path] : tokens) gTokenPaths.insert(path);
  gImageMarks = {
    {"../images/a.d88", {kMarkA}},
    {gRoot + "/images/a.d88", {kMarkA}},
    {"../images/sub/a.d88", {kMarkSub}},
    {"../images/small.d88", {kMarkSmall}},
    {"../images/none.d88", {}},
    {"../images/disk.imd", {kMarkImd}},
    {"../images/text.txt", {}},
    {"../images/empty.d88", {}},
    {"../images/missing.d88", {}},
    {"../images", {}},
    {"self.d88", {kMarkSelf}},
    {"imglink.d88", {kMarkSmall}},
#if D88_WITH_ARCHIVES
    {"../images/pair.zip", {kMarkPair, kMarkPAIR, kMarkUp}},
#endif
  };
}

// Lays out work/ afresh: out/ and its trap links, links to a folder, an
// image, nowhere and trap/victim (as MA000), a plain file, an image inside
// it, and BIOS as a second name of images/a.d88.
void prepareWork() {
  const std::string work = gRoot + "/work";
  if (!emptyFolder(work) || !emptyFolder(gRoot + "/trap")) std::abort();
  writeFile(gRoot + "/trap/victim", kVictim);
  if (mkdir((work + "/out").c_str(), 0700) != 0) std::abort();
  for (const char* link : kTrapLinks) {
    const std::string target = std::strchr(link, '/') != nullptr ? "../../trap" : "../trap";
    if (symlink(target.c_str(), (work + "/" + link).c_str()) != 0) std::abort();
  }
  if (symlink("out", (work + "/lnk").c_str()) != 0 ||
      symlink("../images/small.d88", (work + "/imglink.d88").c_str()) != 0 ||
      symlink("../nowhere", (work + "/danglink").c_str()) != 0 ||
      symlink("../trap/victim", (work + "/MA000").c_str()) != 0 ||
      link((gRoot + "/images/a.d88").c_str(), (work + "/BIOS").c_str()) != 0) {
    std::abort();
  }
  writeFile(work + "/plain", "a plain file\n");
  writeFile(work + "/self.d88", gSelfBytes);
}

[[noreturn]] void broken(const char* what, const std::string& path) {
  std::fprintf(stderr, "args_fuzzer: %s: %s\n", what, path.c_str());
  std::abort();
}

// The folder names a run may make: every component of every word (an
// option's value, given inline or not), the stems of those components, with
// "-N" after them, and disk-NN.
struct AllowedFolders {
  std::set<std::string> names;
  bool allows(const std::string& name) const {
    if (names.count(name) != 0) return true;
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    if (end == name.size() || end == 0 || name[end - 1] != '-') return false;
    const std::string base = name.substr(0, end - 1);
    return base == "disk" || names.count(base) != 0;
  }
};

AllowedFolders gAllowed;
std::set<std::string> gPrepared;  // paths under work/, from prepareWork

int checkWorkEntry(const char* path, const struct stat* info, int type, FTW* walk) {
  if (walk->level == 0) return 0;
  const std::string relative = path + gRoot.size() + std::strlen("/work/");
  const char* name = path + walk->base;
  if (gPrepared.count(relative) != 0) return 0;
  if (type == FTW_D || type == FTW_DP) {
    if (!gAllowed.allows(name)) broken("a folder no word names", relative);
    return 0;
  }
  if (!S_ISREG(info->st_mode) || !isOutputName(name)) broken("an unexpected entry", relative);
  return 0;
}

// Counts what lies under a folder, links not followed.
int gCount = 0;
int countEntry(const char* /*path*/, const struct stat* /*info*/, int /*type*/, FTW* /*walk*/) {
  ++gCount;
  return 0;
}

int countUnder(const std::string& folder) {
  gCount = 0;
  if (nftw(folder.c_str(), countEntry, 16, FTW_PHYS) != 0) std::abort();
  return gCount;
}

void addComponents(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals != std::string::npos) addComponents(word.substr(equals + 1));
  std::size_t start = 0;
  while (start <= word.size()) {
    std::size_t end = word.find('/', start);
    if (end == std::string::npos) end = word.size();
    const std::string part = word.substr(start, end - start);
    gAllowed.names.insert(part);
    const std::size_t dot = part.rfind('.');
    if (dot != std::string::npos && dot > 0) gAllowed.names.insert(part.substr(0, dot));
    start = end + 1;
  }
}

// The components of a relative path, "." and empty ones left out, with
// lnk (a link to out) as out.
std::vector<std::string> componentsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "lnk" && parts.empty()) part = "out";
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// True iff a word (or an option's inline value) leads into a trap link:
// then writing through it is what the user asked for.
bool namesTrapLink(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals != std::string::npos && namesTrapLink(word.substr(equals + 1))) return true;
  const std::vector<std::string> parts = componentsOf(word);
  for (const char* link : kTrapLinks) {
    const std::vector<std::string> trap = componentsOf(link);
    if (parts.size() >= trap.size() && std::equal(trap.begin(), trap.end(), parts.begin())) {
      return true;
    }
  }
  return false;
}

void checkAfterRun(bool trapNamed) {
  // The root: images/ (with sub/), trap/, work/ and nothing else.
  const int outside = countUnder(gRoot) - countUnder(gRoot + "/work") - countUnder(gRoot + "/trap");
  if (outside != 3 + static_cast<int>(gImageBytes.size())) {
    broken("an entry appeared outside the working folder", gRoot);
  }
  for (const auto& [relative, bytes] : gImageBytes) {
    std::string path = gRoot;
    path += "/";
    path += relative;
    if (readWholeFile(path) != bytes) broken("an image changed", relative);
  }
  if (readWholeFile(gRoot + "/work/self.d88") != gSelfBytes) {
    broken("an image changed", "work/self.d88");
  }
  if (!trapNamed &&
      (countUnder(gRoot + "/trap") != 2 || readWholeFile(gRoot + "/trap/victim") != kVictim)) {
    broken("written through a link", "trap/");
  }
  if (nftw((gRoot + "/work").c_str(), checkWorkEntry, 16, FTW_PHYS) != 0) std::abort();
}

int collectPrepared(const char* path, const struct stat* /*info*/, int /*type*/, FTW* walk) {
  if (walk->level > 0) gPrepared.insert(path + gRoot.size() + std::strlen("/work/"));
  return 0;
}

// How d88cut reads the words, as far as the invariants need it.
struct WordReading {
  bool lists = false;        // -l or --list, alone or in a bundle
  bool comparable = true;    // the words without -l mean the same otherwise
  bool asksNothing = false;  // --help, -h, --version, a usage error ahead
  bool members = false;      // --member
  bool disks = false;        // --disk
  std::string mode;          // --mode's value, or the MODE word
  std::vector<std::string> withoutList;
  std::vector<std::string> folders;     // the values of -C and --directory
  std::vector<std::string> positional;  // the words that are no option
};

bool takesValue(const std::string& longName) {
  return longName == "directory" || longName == "disk" || longName == "mode" ||
         longName == "member";
}

WordReading readWords(const std::vector<std::string>& words) {
  static const std::string kLetters = "Clkqh";
  WordReading r;
  bool ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool helpFirst =
        i == 0 && words.size() > 1 && (w == "--help" || w == "-h" || w == "--version");
    if (ended || helpFirst || w.size() < 2 || w[0] != '-' ||
        (w[1] != '-' && kLetters.find(w[1]) == std::string::npos)) {
      r.positional.push_back(w);
      r.withoutList.push_back(w);
      continue;
    }
    if (w == "--") {
      ended = true;
      r.withoutList.push_back(w);
      continue;
    }
    if (w[1] == '-') {
      const std::size_t equals = w.find('=');
      const std::string name =
          w.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (name == "list" && equals == std::string::npos) {
        r.lists = true;
        continue;
      }
      r.withoutList.push_back(w);
      if (name == "help" || name == "version") r.asksNothing = true;
      r.members = r.members || name == "member";
      r.disks = r.disks || name == "disk";
      if (!takesValue(name)) continue;
      std::string value;
      if (equals != std::string::npos) {
        value = w.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        value = words[++i];
        r.withoutList.push_back(value);
      }
      if (name == "directory") r.folders.push_back(value);
      if (name == "mode") r.mode = value;
      continue;
    }
    std::string kept = "-";
    for (std::size_t j = 1; j < w.size(); ++j) {
      const char letter = w[j];
      if (letter == 'l') {
        r.lists = true;
        continue;
      }
      if (kLetters.find(letter) == std::string::npos) {
        // An error with -l, perhaps a MODE or an image without it.
        r.comparable = false;
        kept += w.substr(j);
        break;
      }
      kept += letter;
      if (letter == 'h') r.asksNothing = true;
      if (letter != 'C') continue;
      std::string value = w.substr(j + 1);
      kept += value;
      if (value.empty() && i + 1 < words.size()) {
        r.withoutList.push_back(kept);
        kept.clear();
        value = words[++i];
        r.withoutList.push_back(value);
      }
      r.folders.push_back(value);
      break;
    }
    if (kept != "-" && !kept.empty()) r.withoutList.push_back(kept);
  }
  // Without -l the first word may become --help, which is then an image.
  const auto helpWord = [](const std::string& w) {
    return w == "--help" || w == "-h" || w == "--version";
  };
  if (!r.withoutList.empty() && helpWord(r.withoutList[0]) &&
      (words.empty() || words[0] != r.withoutList[0])) {
    r.comparable = false;
  }
  // And a first --help that was an image, one of several, may be alone.
  if (!words.empty() && helpWord(words[0]) && (words.size() > 1) != (r.withoutList.size() > 1)) {
    r.comparable = false;
  }
  // Two words: the second is MODE unless it is an image token (a path).
  if (r.mode.empty() && r.positional.size() == 2 && gTokenPaths.count(r.positional[1]) == 0 &&
      !isSecondImage(r.positional[1].c_str(), false)) {
    r.mode = r.positional[1];
  }
  return r;
}

// The path of a file a listing names, its folder resolved (links
// followed), as the walk of the root names it; unresolved when the folder
// does not exist. Messages show control bytes as \xHH and a backslash as it
// is, so "\xEB" may be a byte or text: each folder of the path is found as
// the entry whose name is shown so.
std::string resolvedPath(const std::string& shown) {
  std::string path = !shown.empty() && shown[0] == '/' ? "/" : "";
  std::size_t from = path.size();
  for (std::size_t slash; (slash = shown.find('/', from)) != std::string::npos; from = slash + 1) {
    const std::string part = shown.substr(from, slash - from);
    std::string name = part;
    if (part.find("\\x") != std::string::npos) {
      DIR* folder = opendir(path.empty() ? "." : path.c_str());
      if (folder == nullptr) return "(unresolved) " + shown;
      name.clear();
      while (const dirent* entry = readdir(folder)) {
        if (shownPath(entry->d_name) == part) name = entry->d_name;
      }
      closedir(folder);
      if (name.empty()) return "(unresolved) " + shown;
    }
    path += name + "/";
  }
  char resolved[PATH_MAX];
  if (realpath(path.empty() ? "." : path.c_str(), resolved) == nullptr) {
    return "(unresolved) " + shown;
  }
  return std::string(resolved) + "/" + shown.substr(from);
}

std::string joinedLines(const std::set<std::string>& lines) {
  std::string text = "{";
  for (const std::string& line : lines) text += "\n  " + line;
  return text + "}";
}

// The listing against the run of the same words without -l.
void compareListing(const CapturedRun& listing, const CapturedRun& cut,
                    const std::set<std::string>& written) {
  if (listing.status != cut.status) broken("a listing's status is not the run's", listing.out);
  const FileFates listed = listedFates(listing.out);
  const std::set<std::string> refused = runFates(cut.err).refused;
  if (listed.refused != refused) {
    broken("a listing's \"not written\" files are not the run's",
           "listed " + joinedLines(listed.refused) + "; run " + joinedLines(refused));
  }
  std::set<std::string> foreseen;
  for (const std::string& path : listed.written) foreseen.insert(resolvedPath(path));
  if (foreseen != written) {
    broken("a listing's files are not those the run wrote",
           "listed " + joinedLines(foreseen) + "; run " + joinedLines(written));
  }
}

// The image a file came from, by its mark.
std::uint8_t markOf(const std::string& path) {
  const std::string bytes = readWholeFile(path);
  return bytes.size() > 12 ? static_cast<std::uint8_t>(bytes[12]) : 0;
}

// Every image word is cut or named, and no folder mixes two images.
void checkAccounting(const WordReading& reading, const CapturedRun& run,
                     const std::set<std::string>& written) {
  std::map<std::string, std::set<std::uint8_t>> marksOfFolder;
  std::set<std::uint8_t> marks;
  for (const std::string& path : written) {
    const std::uint8_t mark = markOf(path);
    marks.insert(mark);
    marksOfFolder[path.substr(0, path.rfind('/'))].insert(mark);
  }
  for (const auto& [folder, folderMarks] : marksOfFolder) {
    if (folderMarks.size() > 1) broken("a folder holds files of two images", folder);
  }
  const bool usage = run.err.find("Usage: ") != std::string::npos;
  const int mode = reading.mode.empty() ? 0 : parseDiskMode(reading.mode.c_str());
  if (reading.asksNothing || usage || mode == kModeNoDisk) return;
  // A refusal names the files (or the folder) of an image that gave them.
  const bool refused =
      !runFates(run.err).refused.empty() || run.err.find("writ") != std::string::npos;
  for (const std::string& word : reading.positional) {
    const auto image = gImageMarks.find(word);
    if (image == gImageMarks.end()) continue;
    // Mode 1 on disks that hold none of the files says nothing.
    if (mode == kModeEveryDisk && (image->second.empty() || reading.disks)) continue;
    // "no member NAME in A, B or C" answers for every archive of the run.
    const bool named = run.err.find(word) != std::string::npos ||
                       (reading.members && run.err.find("d88cut: no member ") != std::string::npos);
    if (image->second.empty()) {
      if (!named && !refused) broken("an image is neither cut nor named", word);
      continue;
    }
    // --member picks some of them: one is enough.
    const auto cut = [&marks](std::uint8_t mark) { return marks.count(mark) != 0; };
    const bool allCut = std::all_of(image->second.begin(), image->second.end(), cut);
    const bool anyCut = std::any_of(image->second.begin(), image->second.end(), cut);
    if (!named && !refused && !(reading.members ? anyCut : allCut)) {
      broken("an image (or member) is neither cut nor named", word);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  gRoot = makeScratchRoot("d88cut-args-fuzz");
  makeImages();
  prepareWork();
  if (nftw((gRoot + "/work").c_str(), collectPrepared, 16, FTW_PHYS) != 0) std::abort();
  if (chdir((gRoot + "/work").c_str()) != 0) std::abort();
  // d88cut's lines would drown libFuzzer's report; nothing is to be read.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  const char* at = reinterpret_cast<const char*>(data);
  const char* end = at + size;
  while (at < end && words.size() < kMostWords) {
    const char* stop = static_cast<const char*>(std::memchr(at, '\0', end - at));
    if (stop == nullptr) stop = end;
    words.emplace_back(at, stop);
    at = stop + 1;
  }
  // The zip's stem and its members' folders too.
  gAllowed.names = {"out", "lnk", "new", "deep", "images", "sub", "image", "pair", "PAIR", "up"};
  bool trapNamed = false;
  for (std::string& word : words) {
    if (word[0] == '/' || word.find("..") != std::string::npos) return -1;
    for (const auto& [token, path] : gTokens) {
      for (std::size_t found; (found = word.find(token)) != std::string::npos;) {
        // "@a" is a prefix of "@A"-less tokens only when followed by a letter.
        const std::size_t after = found + token.size();
        if (after < word.size() && std::isalpha(static_cast<unsigned char>(word[after]))) break;
        word.replace(found, token.size(), path);
      }
    }
    addComponents(word);
    trapNamed = trapNamed || namesTrapLink(word);
  }
  // An output folder outside work/ is the user's to name; such a run
  // tells nothing here.
  const WordReading reading = readWords(words);
  for (const std::string& folder : reading.folders) {
    if (folder.rfind("../", 0) == 0 || folder == ".." || (!folder.empty() && folder[0] == '/')) {
      return -1;
    }
    // The folder a bundle names ("-Cout", "-qCout") is named by the words.
    addComponents(folder);
    trapNamed = trapNamed || namesTrapLink(folder);
  }

  const TreeState before = treeState(gRoot);
  const CapturedRun first = runCaptured(words);
  if (first.status != 0 && first.status != 1) {
    broken("exit status neither 0 nor 1", std::to_string(first.status));
  }
  if (reading.lists) {
    if (treeState(gRoot) != before) broken("a listing wrote", first.out);
    if (reading.comparable) {
      const CapturedRun cut = runCaptured(reading.withoutList);
      const std::set<std::string> written = filesWritten(before, treeState(gRoot));
      compareListing(first, cut, written);
      checkAccounting(reading, cut, written);
    }
  } else {
    checkAccounting(reading, first, filesWritten(before, treeState(gRoot)));
  }
  checkAfterRun(trapNamed);
  prepareWork();
  return 0;
}
