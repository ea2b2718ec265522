// Fuzzes what archives hold: the input is an archive's bytes, cut by
// d88cut's entry (d88cut -q -C out ARCHIVE) in a scratch folder. After each
// run: the status is 0 or 1; the working folder holds out/ alone, and out/
// only folders and files of the 33 names, whatever the member names. When
// the input is an archive that libarchive reads whole, the files cut from it
// are, name and bytes, those that d88cut cuts from each of its image members
// (D88, or of another format)
// given bare; each member that gives no file and says why given bare is
// named on standard error, and no folder holds files of two members. Before
// the run, the same words with -l write nothing, and the run then writes the
// files the listing named, refuses those it marked and ends with its status.
// Memory stays within the member bound: run.sh limits each allocation.
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/shown_path.h"
#include "d88cut/d88cut.h"
#include "fuzz/scratch.h"
#include "image/held_source.h"
#include "input/archive_reader.h"
#include "input/disk_format.h"
#include "input/image_input.h"
#include "testing/refusals.h"

namespace {

std::string gRoot;
std::string gArchivePath;
std::string gWork;
std::string gBare;  // a bare member and what d88cut cuts from it

using Files = std::multiset<std::pair<std::string, std::string>>;  // file name, bytes

[[noreturn]] void broken(const char* what, const std::string& path) {
  std::fprintf(stderr, "archive_fuzzer: %s: %s\n", what, path.c_str());
  std::abort();
}

Files* gFiles = nullptr;

int collectEntry(const char* path, const struct stat* info, int type, FTW* walk) {
  if (walk->level == 0) return 0;
  if (type == FTW_D || type == FTW_DP) return 0;
  const char* name = path + walk->base;
  if (!S_ISREG(info->st_mode) || !isOutputName(name)) broken("an unexpected entry", path);
  gFiles->emplace(name, readWholeFile(path));
  return 0;
}

// The files under folder (which must hold folders and output files only).
Files filesUnder(const std::string& folder) {
  Files files;
  gFiles = &files;
  if (nftw(folder.c_str(), collectEntry, 16, FTW_PHYS) != 0) std::abort();
  return files;
}

// d88cut -q [-l] -C folder image.
CapturedRun runCut(const std::string& folder, const std::string& image, bool list = false) {
  std::vector<std::string> words = {"-q", "-C", folder, image};
  if (list) words.insert(words.begin(), "-l");
  CapturedRun run = runCaptured(words);
  if (run.status != 0 && run.status != 1) {
    broken("exit status neither 0 nor 1", std::to_string(run.status));
  }
  return run;
}

// The files of the working folder's out/, as a listing names them.
std::set<std::string> filesOfOut() {
  std::set<std::string> paths;
  for (const auto& [path, state] : treeState(gWork)) {
    if (state.kind == S_IFREG) paths.insert(path.substr(gWork.size() + 1));
  }
  return paths;
}

// How many lines of text hold `what`.
std::size_t linesNaming(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(what) != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

// True iff every file of `part` is one of `whole`.
bool within(const Files& part, const Files& whole) {
  return std::all_of(part.begin(), part.end(),
                     [&whole](const auto& file) { return whole.count(file) != 0; });
}

// The image members of data, read whole by libarchive with the formats
// d88cut reads, a hard link as the image it names. Returns false iff the input is no archive to
// d88cut (raw data without compression, no member), the archive cannot be read to its end, a member
// is encrypted or larger than the stream bound, or an image member also looks like an archive.
bool readImageMembers(const std::uint8_t* data, std::size_t size,
                      std::vector<std::string>& images) {
  archive* reading = archive_read_new();
  if (reading == nullptr) std::abort();
  supportReadFormats(reading);
  bool intact = archive_read_open_memory(reading, data, size) == ARCHIVE_OK;
  archive_entry* entry = nullptr;
  // The image each member name stands for last: its place in images, or -1.
  std::map<std::string, long> imageOfName;
  for (bool first = true; intact; first = false) {
    const int r = archive_read_next_header(reading, &entry);
    // Raw data without compression, or an archive without members, is no
    // archive: d88cut reads it plain.
    if (first && (r == ARCHIVE_EOF ||
                  ((archive_format(reading) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW &&
                   archive_filter_code(reading, 0) == ARCHIVE_FILTER_NONE))) {
      intact = false;
    }
    if (r == ARCHIVE_EOF || !intact) break;
    if (r != ARCHIVE_OK || archive_entry_is_encrypted(entry)) {
      intact = false;
      break;
    }
    const char* name = archive_entry_pathname(entry);
    const std::string memberName = name != nullptr ? name : "";
    const char* link = archive_entry_hardlink(entry);
    const auto type = archive_entry_filetype(entry);
    if (link != nullptr && archive_entry_size(entry) == 0 && (type == 0 || type == AE_IFREG)) {
      // A hard link is the image it names, when that is one.
      const auto target = imageOfName.find(link);
      const long index = target != imageOfName.end() ? target->second : -1;
      if (index >= 0) images.push_back(images[static_cast<std::size_t>(index)]);
      imageOfName[memberName] = index < 0 ? -1 : static_cast<long>(images.size() - 1);
      continue;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    std::string bytes;
    char chunk[65536];
    la_ssize_t got = 0;
    while ((got = archive_read_data(reading, chunk, sizeof chunk)) > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
      if (bytes.size() > HeldSource::kLimit) break;
    }
    if (got < 0 || bytes.size() > HeldSource::kLimit) {
      intact = false;
      break;
    }
    const auto* head = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Bare, a member that also looks like an archive would be read as one.
    if (looksLikeDisk(head, bytes.size()) && looksLikeArchive(head, bytes.size())) intact = false;
    imageOfName[memberName] = -1;
    // An image of another format is one too, known as the input layer knows
    // it: by its first bytes and the size the archive gives (a lone .gz
    // gives none, so a raw dump, known by its size alone, is not one there).
    const std::int64_t declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    const bool ofFormat =
        !looksLikeDisk(head, bytes.size()) && !looksLikeArchive(head, bytes.size()) &&
        recogniseFormat(head, std::min<std::size_t>(bytes.size(), kDiskHeaderSize), declared) !=
            nullptr;
    if (looksLikeDisk(head, bytes.size()) || ofFormat) {
      images.push_back(std::move(bytes));
      imageOfName[memberName] = static_cast<long>(images.size() - 1);
    }
  }
  archive_read_free(reading);
  return intact;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  gRoot = makeScratchRoot("d88cut-archive-fuzz");
  gArchivePath = gRoot + "/game.d88.gz";  // a lone gzip member is game.d88
  gWork = gRoot + "/work";
  gBare = gRoot + "/bare";
  if (mkdir(gWork.c_str(), 0700) != 0 || mkdir(gBare.c_str(), 0700) != 0 ||
      chdir(gWork.c_str()) != 0) {
    std::abort();
  }
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  writeFile(gArchivePath, data, size);
  // The listing writes nothing; the run then does what it said.
  const CapturedRun listing = runCut("out", gArchivePath, true);
  if (!treeState(gWork).empty()) broken("a listing wrote", gWork);
  const CapturedRun run = runCut("out", gArchivePath);
  if (listing.status != run.status) broken("a listing's status is not the run's", listing.out);
  const FileFates listed = listedFates(listing.out);
  if (listed.refused != runFates(run.err).refused) {
    broken("a listing's \"not written\" files are not the run's", listing.out + run.err);
  }
  // The listing shows each path as messages do: a member name's bytes
  // that are no UTF-8 as \xHH.
  std::set<std::string> written;
  for (const std::string& path : filesOfOut()) written.insert(shownPath(path));
  if (listed.written != written) {
    broken("a listing's files are not those the run wrote", listing.out);
  }

  // The working folder: out/ alone, if anything.
  DIR* work = opendir(gWork.c_str());
  if (work == nullptr) std::abort();
  while (const dirent* entry = readdir(work)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
        std::strcmp(entry->d_name, "out") != 0) {
      broken("written outside the output folder", entry->d_name);
    }
  }
  closedir(work);
  const std::string out = gWork + "/out";
  struct stat info {};
  const Files cut = lstat(out.c_str(), &info) == 0 ? filesUnder(out) : Files();

  std::vector<std::string> images;
  if (looksLikeArchive(data, size) && !looksLikeDisk(data, size) &&
      readImageMembers(data, size, images)) {
    Files expected;
    std::vector<Files> ofMember;
    std::size_t silentMembers = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const std::string path = gBare + "/member.d88";
      writeFile(path, reinterpret_cast<const std::uint8_t*>(images[i].data()), images[i].size());
      const std::string folder = gBare + "/" + std::to_string(i);
      const CapturedRun bare = runCut(folder, path);
      ofMember.push_back(lstat(folder.c_str(), &info) == 0 ? filesUnder(folder) : Files());
      // One that gives no file and says why, given bare (a disk without the
      // label): the archive's run must say it too.
      if (ofMember.back().empty() && !bare.err.empty()) ++silentMembers;
      expected.insert(ofMember.back().begin(), ofMember.back().end());
    }
    if (cut != expected) broken("an image member's files differ from the bare member's", out);
    // A member that gives no file for a reason is named with it.
    if (linesNaming(run.err, gArchivePath + ": ") < silentMembers) {
      broken("an image member is neither cut nor named", run.err);
    }
    // No folder holds files of two members.
    std::map<std::string, Files> byFolder;
    for (const std::string& path : filesOfOut()) {
      const std::size_t slash = path.rfind('/');
      std::string full = gWork;
      full += "/";
      full += path;
      byFolder[path.substr(0, slash)].emplace(path.substr(slash + 1), readWholeFile(full));
    }
    for (const auto& folder : byFolder) {
      const Files& files = folder.second;
      if (std::none_of(ofMember.begin(), ofMember.end(),
                       [&files](const Files& member) { return within(files, member); })) {
        broken("a folder holds files of two members", folder.first);
      }
    }
  }
  if (!emptyFolder(gWork) || !emptyFolder(gBare)) std::abort();
  return 0;
}
