// Fuzzes the whole programs: the input is the image and d88cut's mode
// argument, run through the same entries as their mains, in a scratch
// folder; d88info then reports on the same image, with every option, and
// its JSON must parse (valid UTF-8 included). Afterwards the folder may hold
// nothing but files of the 33 names. Its hashes (--hash) of the whole are
// those of the bytes as given, and each disk's those of the disk's bytes in
// the D88 form (the image, or what another format is read into); a file of
// a known format is never called not a D88 image by either program.
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <nettle/sha1.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "d88info/d88info.h"
#include "fuzz/scratch.h"
#include "image/d88_format.h"
#include "input/disk_format.h"
#include "input/image_input.h"
#include "testing/faulty_source.h"

namespace {

std::string gScratch;  // the working folder of every run
std::string gImagePath;
std::string gJsonPath;   // where d88info --json writes, outside the working folder
std::string gErrorPath;  // where both programs' standard error goes, outside it too

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "tool_fuzzer: %s\n", what.c_str());
  std::abort();
}

// Standard error into gErrorPath while a program runs; then back, and what
// it wrote.
class CapturedErrors {
 public:
  CapturedErrors() : saved(dup(2)) {
    std::fflush(stderr);
    if (saved < 0 || std::freopen(gErrorPath.c_str(), "w", stderr) == nullptr) std::abort();
  }
  std::string finish() const {
    std::fflush(stderr);
    if (dup2(saved, 2) < 0) std::abort();
    close(saved);
    return readWholeFile(gErrorPath);
  }

 private:
  int saved;
};

// "1b6a12bd, 6d95...": zlib's CRC32 and nettle's SHA-1 of count bytes, as
// d88info writes them.
std::string hashesOf(const std::uint8_t* bytes, std::size_t count) {
  const auto crc = crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(count));
  sha1_ctx context;
  sha1_init(&context);
  sha1_update(&context, count, bytes);
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&context, sizeof digest, digest);
  char text[8 + 2 + 2 * SHA1_DIGEST_SIZE + 1];
  std::snprintf(text, sizeof text, "%08lx, ", static_cast<unsigned long>(crc));
  for (std::size_t i = 0; i < SHA1_DIGEST_SIZE; ++i) {
    std::snprintf(text + 10 + 2 * i, 3, "%02x", digest[i]);
  }
  return text;
}

std::string hashesIn(const nlohmann::json& hash) {
  return hash["crc32"].get<std::string>() + ", " + hash["sha1"].get<std::string>();
}

// The image as the reader walks it: as given for D88, else the D88 form
// its format is read into (false when it is damaged or of no format).
bool d88Form(const std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& form) {
  const std::size_t head = std::min<std::size_t>(image.size(), kDiskHeaderSize);
  if (looksLikeDisk(image.data(), head)) {
    form = image;
    return true;
  }
  const DiskFormat* format =
      recogniseFormat(image.data(), head, static_cast<std::int64_t>(image.size()));
  BytesSource source(image);
  D88Writer disk;
  std::string reason;
  if (format == nullptr || !format->read(source, disk, reason)) return false;
  const std::unique_ptr<ImageSource> read = disk.finish();
  form.resize(static_cast<std::size_t>(read->size()));
  return read->readAt(0, form.data(), form.size()) == form.size();
}

// d88info --json --hash's hashes against the bytes they are of.
void checkHashes(const std::vector<std::uint8_t>& image, const nlohmann::json& report) {
  if (report["hash"].is_null()) return;  // a read failed
  if (report["hash"]["size"] != image.size() ||
      hashesIn(report["hash"]) != hashesOf(image.data(), image.size())) {
    broken("the hashes of the whole are not those of the file");
  }
  std::vector<std::uint8_t> form;
  if (!d88Form(image, form)) broken("an image reported is neither D88 nor read from its format");
  for (const nlohmann::json& disk : report["disks"]) {
    const std::size_t offset = disk["offset"];
    const std::size_t end =
        std::min<std::size_t>(offset + disk["disk_size"].get<std::size_t>(), form.size());
    const std::size_t size = end > offset ? end - offset : 0;
    if (disk["hash"]["size"] != size ||
        hashesIn(disk["hash"]) != hashesOf(form.data() + (size > 0 ? offset : 0), size)) {
      broken("disk " + disk["index"].dump() + "'s hashes are not those of its bytes");
    }
  }
}

// Aborts on any entry but a regular file of an output name; removes those.
void checkAndEmptyScratch() {
  DIR* dir = opendir(gScratch.c_str());
  if (dir == nullptr) std::abort();
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string path = gScratch + "/" + entry->d_name;
    struct stat info {};
    if (!isOutputName(entry->d_name) || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      std::fprintf(stderr, "unexpected entry in the working folder: %s\n", entry->d_name);
      std::abort();
    }
    std::remove(path.c_str());
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  const std::string pattern = makeScratchRoot("d88cut-fuzz");
  gScratch = pattern + "/work";
  gImagePath = pattern + "/image.d88";
  gJsonPath = pattern + "/report.json";
  gErrorPath = pattern + "/errors.txt";
  if (mkdir(gScratch.c_str(), 0700) != 0 || chdir(gScratch.c_str()) != 0) std::abort();
  // The progress lines would drown libFuzzer's own report on stderr.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The mode comes from the end of the input, so that the image starts at
  // its first byte, as in the seeds.
  const int modeKind = input.ConsumeIntegralInRange(0, 4);
  std::string modeText;
  for (int i = 0; i < 4; ++i) modeText += input.ConsumeIntegral<char>();
  std::FILE* file = std::fopen(gImagePath.c_str(), "wb");
  if (file == nullptr) std::abort();
  const std::vector<std::uint8_t> image = input.ConsumeRemainingBytes<std::uint8_t>();
  if (!image.empty()) std::fwrite(image.data(), 1, image.size(), file);
  std::fclose(file);

  // Mode: none, 1, 2, or text drawn from the input, given as --mode=TEXT:
  // a drawn word that names an entry ("." say) would be a second image.
  static const char* const kModes[] = {nullptr, "1", "2", nullptr, nullptr};
  std::string program = "d88cut";
  std::string mode = kModes[modeKind] != nullptr ? kModes[modeKind] : "--mode=" + modeText;
  char* argv[] = {program.data(), gImagePath.data(), mode.data(), nullptr};
  const int argc = modeKind == 0 ? 2 : 3;
  CapturedErrors cutErrors;
  const int status = runD88Cut(argc, argv);
  const std::string cutSaid = cutErrors.finish();
  if (status != 0 && status != 1) std::abort();
  checkAndEmptyScratch();

  std::string sectors = "--sectors";
  std::string json = "--json";
  std::string hash = "--hash";
  std::string info = "d88info";
  char* textArgv[] = {info.data(), sectors.data(), gImagePath.data(), nullptr};
  CapturedErrors infoErrors;
  const int textStatus = runD88Info(3, textArgv);
  const std::string infoSaid = infoErrors.finish();
  if (textStatus != 0 && textStatus != 1) std::abort();

  // A file of a format read is a damaged one of that format at worst.
  const std::size_t head = std::min<std::size_t>(image.size(), kDiskHeaderSize);
  if (!looksLikeDisk(image.data(), head) && !looksLikeArchive(image.data(), head) &&
      recogniseFormat(image.data(), head, static_cast<std::int64_t>(image.size())) != nullptr &&
      (cutSaid.find("not a D88 image") != std::string::npos ||
       infoSaid.find("not a D88 image") != std::string::npos)) {
    broken("a file of a known format is called not a D88 image: " + cutSaid + infoSaid);
  }

  std::fflush(stdout);
  if (std::freopen(gJsonPath.c_str(), "w", stdout) == nullptr) std::abort();
  char* jsonArgv[] = {info.data(), json.data(),       sectors.data(),
                      hash.data(), gImagePath.data(), nullptr};
  CapturedErrors jsonErrors;
  const int jsonStatus = runD88Info(5, jsonArgv);
  jsonErrors.finish();
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (jsonStatus != textStatus) std::abort();
  const std::string text = readWholeFile(gJsonPath);
  if (jsonStatus == 0 && !nlohmann::json::accept(text)) {
    std::fprintf(stderr, "d88info --json printed a document that does not parse\n");
    std::abort();
  }
  // One image (an archive gives a document a member): its hashes.
  if (jsonStatus == 0 && !looksLikeArchive(image.data(), head)) {
    checkHashes(image, nlohmann::json::parse(text));
  }
  return 0;
}
