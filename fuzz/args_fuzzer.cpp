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
#include <ftw.h>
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
#include "d88cut/d88cut.h"
#include "fuzz/scratch.h"
#if D88_WITH_ARCHIVES
#include "fuzz/archive_writing.h"
#endif

namespace {

constexpr std::size_t kMostWords = 64;

std::string gRoot;
std::map<std::string, std::string> gTokens;      // "@name" -> path
std::map<std::string, std::string> gImageBytes;  // path under the root -> content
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

DiskSpec labelledDisk(int sectors) {
  DiskSpec disk;
  for (int t : {0, 11, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 78}) {
    disk.tracks[t] = standardTrack(t, sectors);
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
  DiskSpec flagged = labelledDisk(16);
  flagged.tracks[70][3].status = kStatusDataCrcError;
  addImage("images/a.d88", asText(buildImage({labelledDisk(16), plain, labelledDisk(16)})));
  addImage("images/sub/a.d88", asText(buildDisk(flagged)));
  addImage("images/small.d88", asText(buildDisk(labelledDisk(16))));
  addImage("images/none.d88", asText(buildDisk(plain)));
  addImage("images/text.txt", "not an image\n");
  addImage("images/empty.d88", "");
  writeFile(gRoot + "/trap/victim", kVictim);
#if D88_WITH_ARCHIVES
  // Two image members of one stem, one that tries to leave the folder, and
  // a text member.
  const Bytes small = buildDisk(labelledDisk(16));
  const Members members = {{"x/pair.d88", small},
                           {"PAIR.d88", buildDisk(flagged)},
                           {"../../up.d88", small},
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
  writeFile(work + "/self.d88", gImageBytes["images/small.d88"]);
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
  if (readWholeFile(gRoot + "/work/self.d88") != gImageBytes["images/small.d88"]) {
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
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool afterOption = i > 0 && (words[i - 1] == "-C" || words[i - 1] == "--directory");
    const bool inlineValue = words[i].rfind("--directory=", 0) == 0;
    // A bundle's C takes the rest of its word as the folder ("-qC/x").
    const std::size_t letterC =
        words[i].size() > 2 && words[i][0] == '-' && words[i][1] != '-' ? words[i].find('C') : 0;
    const bool bundledValue = letterC > 0 && letterC != std::string::npos;
    const std::string value = inlineValue    ? words[i].substr(std::strlen("--directory="))
                              : bundledValue ? words[i].substr(letterC + 1)
                                             : words[i];
    // The folder a bundle names ("-Cout", "-qCout") is named by the words.
    if (bundledValue) {
      addComponents(value);
      trapNamed = trapNamed || namesTrapLink(value);
    }
    if ((afterOption || inlineValue || bundledValue) &&
        (value.rfind("../", 0) == 0 || (!value.empty() && value[0] == '/'))) {
      return -1;
    }
  }

  std::string program = "d88cut";
  std::vector<char*> argv = {program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int status = runD88Cut(static_cast<int>(argv.size() - 1), argv.data());
  std::fflush(stdout);
  if (status != 0 && status != 1) broken("exit status neither 0 nor 1", std::to_string(status));
  checkAfterRun(trapNamed);
  prepareWork();
  return 0;
}
