// The summary of one file: for an image, its disks, the disks that carry
// the label (those d88cut cuts in its label mode) and the number of notes;
// for an archive, that of each member; otherwise why it is no image or
// could not be read.
#ifndef D88CUT_D88INFO_SUMMARY_H
#define D88CUT_D88INFO_SUMMARY_H

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "d88info/disk_report.h"
#include "d88info/dump_match.h"
#include "d88info/image_hashes.h"
#include "d88info/scan_budget.h"
#include "image/d88_image.h"
#include "input/path_images.h"

enum class SummaryKind {
  kImage,
  kNotImage,  // plainly no D88 image, by its size or its first bytes
  kError,     // cannot be opened, listed or read, or holds no disk
  kArchive,   // an archive: its members say what it holds
  kNotRead,   // a member that is no file (a link, device, FIFO): always shown
};

struct ImageSummary {
  std::string path;
  bool inArchive = false;  // a member of the archive at path, named member
  std::string member;
  SummaryKind kind = SummaryKind::kError;
  long long size = 0;
  int diskCount = 0;
  std::uint64_t labelled = 0;  // bit i: disk i carries the label
  int noteCount = 0;           // the notes of all its disks
  const char* format = "D88";  // kImage: the format it was read in
  std::string reason;          // kNotImage, kError: why, e.g. "no disk found"
  bool hashed = false;         // kImage read with --hash: hashes holds its hashes
  ImageHashes hashes;
  // kImage read with --dat: the lists, and what they say of it; else null.
  const KnownDumps* known = nullptr;
  ImageMatch match;
  // kArchive: one for each file member, in archive order (an image, one
  // skipped, or one that cannot be read); then, when the archive cannot be
  // read to its end, a kError with no member name. A deque: a member
  // handed over is filled in place while the archive's thread adds more.
  std::deque<ImageSummary> members;
};

// Reads images for their summaries, one at a time, with a reader of its own
// (one for each thread that reads).
class Summarizer {
 public:
  // known: the lists of --dat, or null.
  Summarizer(SourceOpener opener, DiskCheck check, Hashing hashing, const KnownDumps* known);
  Summarizer(const Summarizer&) = delete;
  Summarizer& operator=(const Summarizer&) = delete;

  // Summarizes the file at out.path, opened through the input layer: an
  // archive member by member, in archive order, what they hold taken from
  // pool (scan_budget.h). A member the pool takes over is summarized by any
  // thread (summarizeHeld) while this one reads on; out is complete once
  // every member handed over is. A file that is no D88 image (whyNoDisk)
  // is read no further than its first bytes, unless check is kSkipped.
  // Returns false iff the pool stopped the scan midway (out is then not
  // complete).
  bool summarize(ImageSummary& out, MemberPool& pool);

  // Summarizes a member held whole into *task.out, on this thread.
  void summarizeHeld(HeldMemberTask& task);

 private:
  // Summarizes the image open in image into out; opened says what it was.
  void summarizeOpen(ImageSummary& out, const OpenedAs& opened);
  // Reads the member input stands at whole, for any thread to summarize
  // into member once it is added to out. Returns false iff the pool
  // stopped the scan.
  bool holdForAnother(ImageSummary& out, ImageSummary& member, MemberPool& pool, std::int64_t size);
  // Summarizes the member input stands at as it reads it, held only as
  // far as its summary reads. Returns false iff the pool stopped the scan.
  bool summarizeFollowing(ImageSummary& member, MemberPool& pool);

  SourceOpener openSource;
  DiskCheck diskCheck;
  Hashing hashing;
  const KnownDumps* known;
  ImageHasher hasher;
  FollowBudget budget;  // before input: its members give back to it
  PathImages input;
  D88Image image;
  DiskReport report;
};

// Iff the regular file at path is no D88 image, as whyNoDisk says of its
// first bytes; reason then says why. False for an archive (its first bytes
// as looksLikeArchive says), and for anything that cannot be opened or is
// no regular file: reading it as an image tells what it is.
bool isPlainlyNotImage(const std::string& path, long long& size, std::string& reason);

// Counts of a scan, for its last line.
struct SummaryTotals {
  long long images = 0;
  long long labelled = 0;  // images with at least one disk with the label
  long long skipped = 0;
  long long errors = 0;
  // With --dat (matching): the images known whole or by every disk, those
  // with none known, and those with some.
  bool matching = false;
  long long known = 0;
  long long unknown = 0;
  long long partlyKnown = 0;

  // Counts summary, or each member of an archive.
  void add(const ImageSummary& summary);
};

// "PATH: 2 disks, label: disk 1, notes: 0\n" and the like, "PATH: MEMBER:
// ..." for a member, the image's hashes after the notes when hashed; with
// json one JSON object on one line, with "member" for a member and the
// disks' hashes too. An archive is its members' lines, those skipped only with
// all.
void printSummary(std::FILE* out, const ImageSummary& summary, bool json, bool all);
// "4 images read, 1 with the label, 2 files skipped, 0 errors\n", and when
// matching "1,234 known, 56 unknown, 7 partly known\n"; with json
// {"totals": {...}} on one line.
void printTotals(std::FILE* out, const SummaryTotals& totals, bool json);

#endif
