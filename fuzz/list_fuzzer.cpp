// Fuzzes the lists of known dumps: the input is a list's bytes, given to
// d88info --summary --hash --dat LIST with two images, a labelled disk and
// a two-disk image. Whatever the bytes: the status is 0, or 1 when the list
// is not well-formed XML, and then nothing was reported yet and the one
// message names the list; otherwise each image has its line (a list's
// problems never stop the images' report), every other message names the
// list and a warning about its entries' problems names at most three, the
// rest counted. Time and memory stay in proportion to the list.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "d88info/d88info.h"
#include "fuzz/scratch.h"

namespace {

std::string gList;
std::string gOne;
std::string gTwo;

[[noreturn]] void broken(const std::string& what, const CapturedRun& run) {
  std::fprintf(stderr, "list_fuzzer: %s\nstatus %d\nout:\n%s\nerr:\n%s\n", what.c_str(), run.status,
               run.out.c_str(), run.err.c_str());
  std::abort();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  const std::string root = makeScratchRoot("d88cut-list-fuzz");
  gList = root + "/list.dat";
  gOne = root + "/one.d88";
  gTwo = root + "/two.d88";
  if (!writeBytes(gOne, buildImage({idSectorDisk(true)})) ||
      !writeBytes(gTwo, buildImage({idSectorDisk(false), idSectorDisk(true)}))) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(gList.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  const CapturedRun run =
      runCapturedEntry([](int argc, char** argv) { return runD88Info(argc, argv); }, "d88info",
                       {"--summary", "--hash", "-j", "1", "--dat", gList, gOne, gTwo});
  const std::vector<std::string> said = linesOf(run.err);
  const std::string fromList = "d88info: " + gList + ": ";
  if (run.status == 1) {
    if (!run.out.empty() || said.size() != 1 ||
        !startsWith(said[0], "d88info: cannot read the list " + gList + ": line ")) {
      broken("a list that is not read stops the run before any image, in one message", run);
    }
    return 0;
  }
  if (run.status != 0) broken("exit status neither 0 nor 1", run);
  const std::vector<std::string> lines = linesOf(run.out);
  // Each image's line, the totals and what the lists know of them.
  if (lines.size() != 4 || !startsWith(lines[0], gOne + ": 1 disk, ") ||
      !startsWith(lines[1], gTwo + ": 2 disks, ") || !startsWith(lines[2], "2 images read, ") ||
      lines[3].find(" partly known") == std::string::npos) {
    broken("an image's line is missing", run);
  }
  int named = 0;
  for (const std::string& line : said) {
    if (!startsWith(line, fromList)) broken("a message that does not name the list", run);
    if (line.compare(fromList.size(), 5, "line ") == 0) ++named;
  }
  if (named > 3) broken("more than three of a list's problems named", run);
  return 0;
}
