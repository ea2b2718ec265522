// Fuzzes the whole programs: the input is the image and d88cut's mode
// argument, run through the same entries as their mains, in a scratch
// folder; d88info then reports on the same image, with every option, and
// its JSON must parse (valid UTF-8 included). Afterwards the folder may hold
// nothing but files of the 33 names.
#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "d88info/d88info.h"
#include "fuzz/scratch.h"

namespace {

std::string gScratch;  // the working folder of every run
std::string gImagePath;
std::string gJsonPath;  // where d88info --json writes, outside the working folder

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
  const int status = runD88Cut(argc, argv);
  if (status != 0 && status != 1) std::abort();
  checkAndEmptyScratch();

  std::string sectors = "--sectors";
  std::string json = "--json";
  std::string info = "d88info";
  char* textArgv[] = {info.data(), sectors.data(), gImagePath.data(), nullptr};
  const int textStatus = runD88Info(3, textArgv);
  if (textStatus != 0 && textStatus != 1) std::abort();

  std::fflush(stdout);
  if (std::freopen(gJsonPath.c_str(), "w", stdout) == nullptr) std::abort();
  char* jsonArgv[] = {info.data(), json.data(), sectors.data(), gImagePath.data(), nullptr};
  const int jsonStatus = runD88Info(4, jsonArgv);
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (jsonStatus != textStatus) std::abort();
  const std::string text = readWholeFile(gJsonPath);
  if (jsonStatus == 0 && !nlohmann::json::accept(text)) {
    std::fprintf(stderr, "d88info --json printed a document that does not parse\n");
    std::abort();
  }
  return 0;
}
