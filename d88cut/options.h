// d88cut's command line: the options, given anywhere before "--", and the
// images and the mode among them.
#ifndef D88CUT_D88CUT_OPTIONS_H
#define D88CUT_D88CUT_OPTIONS_H

#include <string>
#include <vector>

struct CutOptions {
  std::string folder;                // -C, --directory; "" is the working folder
  bool perDisk = false;              // --per-disk: a folder disk-NN for each disk
  bool perDiskWhenLabelled = false;  // a drop: perDisk iff several disks carry the label
  std::vector<int> disks;            // --disk; empty: every disk
  bool list = false;                 // -l, --list
  bool keepOld = false;              // -k, --keep-old-files
  bool quiet = false;                // -q, --quiet
  std::vector<std::string> members;  // --member; empty: every image member of an archive
  std::vector<const char*> images;   // one, or several
  const char* mode = nullptr;        // the MODE argument or --mode; null when absent
  bool help = false;                 // -h, --help: the help is shown, nothing else done
  bool version = false;              // --version
  bool utf8 = false;                 // --utf8: every line in UTF-8
};

enum class ParseOutcome { kRun, kExitSuccess, kExitFailure };

// Reads argv into options. kRun: run with them. Otherwise the help, the
// version or the error (with the usage line) is printed already and the
// program ends with that outcome.
//
// Options may stand anywhere before "--", which ends them; short ones
// bundle ("-lq", "-qC DIR", "-CDIR"), as OptionMatcher reads them. A word
// of one '-' whose first letter is no option's ("-1", "-game.d88") is an
// image or the mode, as its place says; --help, -h and --version act
// wherever they stand, but as the first of several arguments are the
// image. An unknown long option, or an unknown letter in a bundle, is an
// error.
//
// Of the other arguments the first is an image. A second one is the mode
// unless isSecondImage says it is an image: then every one is an image, and
// one that cannot be opened is named by the run. With --mode, every one is
// an image. Two arguments and no more are allowed otherwise.
ParseOutcome parseCutOptions(int argc, char** argv, CutOptions& options);

// True iff word, the second of the arguments that are no option, is an
// image rather than the mode: it is no mode spelling, and it names an
// existing entry, or looks like a file name (holds '.', '/' or '\\'), or
// more words follow it.
bool isSecondImage(const char* word, bool moreFollow);

// True iff text is blanks, an optional sign and one or more decimal digits.
bool isModeSpelling(const char* text);

// True iff disk `index` is one that the options let d88cut look at.
bool isChosenDisk(const CutOptions& options, int index);

#endif
