// d88cut's command line: the options, given before the image, and what is
// left after them.
#ifndef D88CUT_D88CUT_OPTIONS_H
#define D88CUT_D88CUT_OPTIONS_H

#include <string>
#include <vector>

struct CutOptions {
  std::string folder;      // -C, --directory; "" is the working folder
  bool perDisk = false;    // --per-disk: a folder disk-NN for each disk
  std::vector<int> disks;  // --disk; empty: every disk
  bool list = false;       // -l, --list
  bool keepOld = false;    // -k, --keep-old-files
  bool quiet = false;      // -q, --quiet
  std::vector<std::string> members;  // --member; empty: every image member
  const char* image = nullptr;
  const char* mode = nullptr;  // null when absent
};

enum class ParseOutcome { kRun, kExitSuccess, kExitFailure };

// Reads argv into options. kRun: run with them. Otherwise the help, the
// version or the error (with the usage line) is printed already and the
// program ends with that outcome.
//
// Without options the arguments are read as always: an argument that begins
// with a single '-' and is no option is the image; --help, -h or --version
// act alone or after other options, and as the first of several arguments
// are the image. An unknown argument that begins with "--" is an error;
// "--" ends the options.
ParseOutcome parseCutOptions(int argc, char** argv, CutOptions& options);

// True iff disk `index` is one that the options let d88cut look at.
bool isChosenDisk(const CutOptions& options, int index);

#endif
