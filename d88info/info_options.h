// d88info's command line, read as OptionMatcher reads one: long options,
// short ones alone or bundled ("-rj4"), "--" ending them.
#ifndef D88CUT_D88INFO_INFO_OPTIONS_H
#define D88CUT_D88INFO_INFO_OPTIONS_H

#include <string>
#include <vector>

#include "d88info/image_hashes.h"
#include "image/path_source.h"
#include "input/path_images.h"

class KnownDumps;

struct InfoOptions {
  bool sectors = false;
  bool json = false;
  bool summary = false;
  bool all = false;  // with --summary: a line for the files that are no image too
  bool recursive = false;
  bool force = false;             // a PATH whose first bytes are no D88 disk is read as one anyway
  int jobs = 0;                   // threads that read; 0: one per processor
  bool help = false;              // -h, --help: the help is shown, nothing else done
  bool version = false;           // --version
  bool utf8 = false;              // --utf8: every line in UTF-8, disk names as text
  bool hash = false;              // --hash: size, CRC32, MD5 and SHA-1 of each image and disk
  std::vector<std::string> dats;  // --dat LIST: lists of known dumps (files or folders)
  // The lists of dats, once read (not an option): null without --dat.
  const KnownDumps* known = nullptr;
  // How paths are opened: not an option, a test gives sources of its own.
  SourceOpener openSource = openPathSource;
  std::vector<const char*> paths;
  // --member=NAME: of an archive, report only these members.
  std::vector<std::string> members;

  DiskCheck diskCheck() const { return force ? DiskCheck::kSkipped : DiskCheck::kRequired; }
  Hashing hashing() const { return hash ? Hashing::kImageAndDisks : Hashing::kNone; }

  // True iff the run is the report of one image named on its own.
  bool singleImage() const { return paths.size() == 1 && !recursive && !summary; }
};

// Reads argv into options. Returns 0 to go on, -1 after printing --help or
// --version, or 2 after printing a usage error.
int parseInfoOptions(int argc, char** argv, InfoOptions& options);

#endif
