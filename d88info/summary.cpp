/*
 * Sums up a path, either one image or an archive of them, in an ImageSummary, and prints summaries
 * and their totals as text or JSON. Summarizer::summarize opens the path; an archive member is
 * then either held whole, possibly for another thread (holdForAnother, summarizeHeld), or read as
 * a stream (summarizeFollowing). Every image that opens ends up in summarizeOpen, which hashes,
 * matches and describes what the image member has open, then closes it. Since image, report and
 * hasher are reused, one Summarizer can work on only one image at a time. Failures are recorded in
 * the summary, while a false result means that the scan stops.
 */
#include "d88info/summary.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/identification.h"
#include "common/messages.h"
#include "common/shown_path.h"
#include "d88info/archive_report.h"
#include "d88info/escape.h"
#include "d88info/hash_words.h"
#include "d88info/match_words.h"
#include "d88info/track_walks.h"
#include "image/held_source.h"
#include "input/disk_format.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/system_error.h"

namespace {

// Records kept by each reader: enough for every record of 15 disks of 164
// tracks of 26 sectors; past them an image is read again, with the same
// results, so that a scan's memory stays bounded.
constexpr int kScanIndexCapacity = 1 << 16;

// Counts the kinds of note present, not their occurrences: 40 records with the same kind of note
// add 1.
int countNotes(const DiskReport& report) {
  return static_cast<int>(std::count_if(std::begin(report.notes), std::end(report.notes),
                                        [](const Note& note) { return note.count > 0; }));
}

// error: an errno value, or 0 for none.
void fail(ImageSummary& out, const char* what, int error) {
  // Only kind and reason change. Counts set earlier stay in the summary, so readers must look at
  // kind first.
  out.kind = SummaryKind::kError;
  out.reason = what;
  // The error text follows what directly, so a caller that passes an errno value must end what
  // with its own separator, as in "cannot open: ".
  if (error != 0) out.reason += fileErrorText(error);
}

// Opens the JSON object and leaves it open; printSummary adds the remaining fields and the closing
// brace.
void printJsonPath(std::FILE* out, const ImageSummary& summary) {
  std::fputs("{\"file\": ", out);
  const bool text = printJsonPath(out, summary.path.c_str());
  std::fprintf(out, ", \"file_encoding\": \"%s\"", text ? "utf-8" : "bytes");
  if (!summary.inArchive) return;
  std::fputs(", \"member\": ", out);
  // The inner call is an argument, so it writes the member's name first; its result then tells
  // printMemberEncoding how that name was written.
  printMemberEncoding(out, printJsonPath(out, summary.member.c_str()));
}

// Bit i of disks stands for disk i, so bits 0 and 2 with ", " between print "0, 2". kMaxDisks must
// not exceed the 64 bits of the mask.
void printDiskList(std::FILE* out, std::uint64_t disks, const char* between) {
  bool first = true;
  for (int i = 0; i < kMaxDisks; ++i) {
    if ((disks >> i & 1U) == 0) continue;
    std::fprintf(out, "%s%d", first ? "" : between, i);
    first = false;
  }
}

const char* plural(long long count) { return count == 1 ? "" : "s"; }

// `, "hash": {...}, "disk_hashes": [{...}, ...]`
void printJsonSummaryHashes(std::FILE* out, const ImageHashes& hashes) {
  std::fputs(", \"hash\": ", out);
  printJsonHashes(out, hashes.whole);
  std::fputs(", \"disk_hashes\": [", out);
  for (std::size_t i = 0; i < hashes.disks.size(); ++i) {
    if (i > 0) std::fputs(", ", out);
    printJsonHashes(out, hashes.disks[i].bytes);
  }
  std::fputc(']', out);
}

// `, "match": {...}, "disk_matches": [{...}, ...]`
void printJsonSummaryMatch(std::FILE* out, const KnownDumps& known, const ImageMatch& match) {
  std::fputs(", \"match\": ", out);
  printJsonImageMatch(out, known, match);
  std::fputs(", \"disk_matches\": [", out);
  for (std::size_t i = 0; i < match.disks.size(); ++i) {
    if (i > 0) std::fputs(", ", out);
    printJsonDumpMatch(out, known, match.disks[i]);
  }
  std::fputc(']', out);
}

// 1234567 as "1,234,567".
std::string groupedDigits(long long value) {
  std::string digits = std::to_string(value);
  // Commas go in from the right, so the positions still to come do not shift: 1234567 gets them at
  // 4 and then 1. The index is signed because two digits start it at -1, which must end the loop.
  // value must not be negative, since a sign would count as a digit.
  for (auto at = static_cast<long long>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

}  // namespace

// known is kept as a pointer and copied into the summaries, so the dumps must outlive both. Null
// turns matching off.
Summarizer::Summarizer(SourceOpener opener, DiskCheck check, Hashing hashing,
                       const KnownDumps* known)
    : openSource(opener), diskCheck(check), hashing(hashing), known(known) {
  image.setIndexCapacity(kScanIndexCapacity);
}

// A quick test on the first bytes of a file. False means only that the question is not settled
// here, which covers files that cannot be opened, archives and likely images; size and reason are
// meant for use only when the result is true.
bool isPlainlyNotImage(const std::string& path, long long& size, std::string& reason) {
  std::FILE* file = openFile(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::int64_t fileSize = 0;
  // A disk header, which holds every archive signature (tar's at byte 257).
  std::uint8_t head[kDiskHeaderSize] = {};
  // Only a regular file is read. Bytes taken from a pipe here would be missing from any later
  // reading of it.
  const bool regular = isRegularFile(file, fileSize);
  const std::size_t got = regular ? std::fread(head, 1, sizeof head, file) : 0;
  std::fclose(file);
  if (!regular || looksLikeArchive(head, got)) return false;
  size = fileSize;
  reason = whyNoDisk(head, got);
  // A file of another known format fails the D88 test but is still an image, so its reason is
  // dropped and the result becomes false.
  if (!reason.empty() && recogniseFormat(head, got, fileSize) != nullptr) reason.clear();
  return !reason.empty();
}

// Returns false only when the pool stops the scan, and out is then incomplete. Even after true,
// members handed to other threads may still be waiting for their results, which are written into
// out.members, so out must stay in place until those are done.
bool Summarizer::summarize(ImageSummary& out, MemberPool& pool) {
  out.kind = SummaryKind::kImage;
  out.size = 0;
  out.reason.clear();
  out.members.clear();
  if (!input.open(out.path.c_str(), openSource, diskCheck)) {
    if (input.tooLarge()) {
      char text[64];
      std::snprintf(text, sizeof text, "too large to read from a stream (more than %lld MiB)",
                    static_cast<long long>(HeldSource::kLimit >> 20));
      fail(out, text, 0);
    } else {
      fail(out, "cannot open: ", input.openError());
    }
    return true;
  }
  if (!input.isArchive()) {
    const NamedImage& plain = *input.next();
    std::string reason;
    // A false result without a reason is not reported as an error; the state test below decides
    // what becomes of the path.
    if (!input.openIn(image, reason) && !reason.empty()) {
      fail(out, reason.c_str(), 0);
      return true;
    }
    if (plain.state == ImageState::kNoDisk) {
      out.kind = SummaryKind::kNotImage;
      out.size = image.fileSize();
      out.reason = plain.reason;
      // This return bypasses summarizeOpen, which otherwise closes the image, so it is closed
      // here, after its size has been read.
      image.open(nullptr);
      return true;
    }
    summarizeOpen(out, input.openedAs());
    out.format = input.openedAs().format->name;
    // Must follow summarizeOpen, which sets size to that of the opened image; this puts the size
    // recorded at opening in its place.
    if (out.kind == SummaryKind::kImage) out.size = input.openedAs().size;
    return true;
  }
  out.kind = SummaryKind::kArchive;
  ImageSummary member;
  member.path = out.path;
  member.inArchive = true;
  while (const NamedImage* at = input.next()) {
    // One summary object is reused for every member, so what the last one left must be reset.
    // hashes and match are not, because they are read only where hashed or known is set.
    member.member = at->member;
    member.kind = SummaryKind::kNotImage;
    member.size = 0;
    member.diskCount = 0;
    member.labelled = 0;
    member.noteCount = 0;
    member.hashed = false;
    member.known = nullptr;
    member.reason.clear();
    member.format = "D88";
    switch (at->state) {
      case ImageState::kReadable: {
        const std::int64_t size = input.memberSize();
        // The sign is tested first because heldBytes turns a negative size into 0, which would
        // pass the limit.
        if (pool.handsOver() && size >= 0 &&
            MemberPool::heldBytes(size) <= MemberPool::kHeldBytes) {
          if (!holdForAnother(out, member, pool, size)) return false;
          // holdForAnother has already added the member to out.members; going on to the push_back
          // below would list it twice.
          continue;
        }
        if (!summarizeFollowing(member, pool)) return false;
        break;
      }
      case ImageState::kUnreadable:
        fail(member, at->reason.c_str(), 0);
        break;
      case ImageState::kNoDisk:  // only the path itself
      case ImageState::kSkipped:
        member.reason = at->reason;
        break;
      case ImageState::kNotRead:
        // Unlike a skipped member, which stays kNotImage, one of this kind is printed even when
        // all is false.
        member.kind = SummaryKind::kNotRead;
        member.reason = at->reason;
        break;
    }
    out.members.push_back(member);
  }
  if (!input.archiveError().empty()) {
    // The failure of the archive itself becomes one more entry after the members already read.
    // Clearing inArchive makes it print under the archive's path alone, without the name of the
    // last member.
    member.inArchive = false;
    fail(member, input.archiveError().c_str(), 0);
    out.members.push_back(member);
  }
  return true;
}

bool Summarizer::holdForAnother(ImageSummary& out, ImageSummary& member, MemberPool& pool,
                                std::int64_t size) {
  const std::size_t blocks = MemberPool::heldBytes(size);
  // While it waits, reserve may summarize other held members with this same Summarizer, so image
  // and report must not be in use at this point.
  if (!pool.reserve(blocks, *this)) return false;
  auto task = std::make_unique<HeldMemberTask>(blocks);
  input.holdMember(task->held, task->budget);
  const bool whole = task->held.whole;
  if (!whole) fail(member, task->held.reason.c_str(), 0);
  out.members.push_back(member);
  // The pointer is kept while later members are added, so members must be a container whose
  // push_back leaves existing elements where they are.
  task->out = &out.members.back();
  // An image of another format is held as it comes, whatever its archive
  // said of its size: one that holds more than was reserved is summarized
  // here, at once.
  if (whole && MemberPool::heldBytes(task->held.bytes->size()) <= blocks) {
    // From here the pool owns the task and gives the reservation back, so neither may be touched
    // again here.
    pool.handOver(std::move(task));
    return true;
  }
  if (whole) summarizeHeld(*task);
  // The task is destroyed before the reservation is returned. In the other order, another thread
  // could reserve bytes that the held member still occupies.
  task.reset();
  pool.giveBack(blocks);
  return true;
}

bool Summarizer::summarizeFollowing(ImageSummary& member, MemberPool& pool) {
  if (!pool.reserve(MemberPool::kShareBytes, *this)) return false;
  // Must come before followIn: the budget may turn to its pool as soon as reading takes more than
  // the share.
  budget.drawFrom(pool);
  std::string reason;
  // Read once as a stream, held only as far as the summary reads.
  if (!input.followIn(image, budget, reason)) {
    fail(member, reason.c_str(), 0);
  } else {
    summarizeOpen(member, input.openedAs());
    member.format = input.openedAs().format->name;
    std::int64_t size = 0;
    // Runs after the summary and can still turn it into an error. It also supplies the size, which
    // replaces the one from summarizeOpen if the image was summarized without error.
    if (!input.finishFollowing(size, reason)) {
      fail(member, reason.c_str(), 0);
    } else if (member.kind == SummaryKind::kImage) {
      member.size = size;
    }
  }
  // Reached after failures as well, and returns exactly what was reserved above.
  pool.giveBack(MemberPool::kShareBytes);
  return true;
}

// Writes its result through task.out and leaves the reservation alone: whoever ends the task must
// give it back.
void Summarizer::summarizeHeld(HeldMemberTask& task) {
  ImageSummary& out = *task.out;
  OpenedAs opened;
  std::string reason;
  if (!PathImages::openHeld(task.held, image, reason, opened)) {
    fail(out, reason.c_str(), 0);
    return;
  }
  summarizeOpen(out, opened);
  out.format = opened.format->name;
  if (out.kind == SummaryKind::kImage) out.size = opened.size;
}

void Summarizer::summarizeOpen(ImageSummary& out, const OpenedAs& opened) {
  out.kind = SummaryKind::kImage;
  out.diskCount = 0;
  out.labelled = 0;
  out.noteCount = 0;
  // describeDisk is given this size below, so callers put in a different one only after this
  // method returns.
  out.size = image.fileSize();
  out.diskCount = image.diskCount();
  // A read error fails the summary below: its hashes are then not shown.
  // A member followed as a stream is held whole for them.
  const bool hashesWanted = hashing == Hashing::kImageAndDisks || known != nullptr;
  const bool hashed = hashesWanted && hasher.hash(image, out.hashes, opened.original.get());
  // Hashes computed only for matching are kept in out.hashes but not marked for printing.
  out.hashed = hashed && hashing == Hashing::kImageAndDisks;
  out.known = nullptr;
  if (hashed && known != nullptr) {
    // The callback lets matchImage ask for the write-protect variant of a single disk. It reads
    // from image, so matching has to happen before the image is closed.
    matchImage(
        *known, out.hashes,
        [this, &out](int disk, ByteHashes& variant) {
          return hasher.hashWriteProtectVariant(
              image, out.hashes.disks[static_cast<std::size_t>(disk)], variant);
        },
        out.match);
    // Set only once match is filled: a non-null known is what tells the printing and the totals
    // that match can be read.
    out.known = known;
  }
  TrackWalks walks;
  for (int i = 0; i < out.diskCount; ++i) {
    describeDisk(image, walks, i, out.size, report);
    // Builds the mask that printDiskList reads: disks 0 and 2 give 5. The 64-bit 1 is needed
    // because shifting a plain int would fail for high disk numbers.
    if (report.verdict == LabelVerdict::kLabelled) out.labelled |= std::uint64_t{1} << i;
    out.noteCount += countNotes(report);
  }
  // The read error is tested first because it may itself be why hashing failed or no disk was
  // found. Only without one is a missing hash put down to the memory limit.
  if (image.readError() != 0) {
    fail(out, "read error: ", image.readError());
  } else if (hashesWanted && !hashed) {
    fail(out, "not hashed: more than the scan may hold in memory", 0);
  } else if (out.diskCount == 0) {
    fail(out, "no disk found", 0);
  }
  image.open(nullptr);
}

void SummaryTotals::add(const ImageSummary& summary) {
  switch (summary.kind) {
    case SummaryKind::kArchive:
      // An archive adds its members but is not counted itself.
      for (const ImageSummary& member : summary.members) add(member);
      break;
    case SummaryKind::kImage:
      ++images;
      // Counts images with at least one labelled disk, not the disks.
      if (summary.labelled != 0) ++labelled;
      if (summary.known == nullptr) break;
      switch (summary.match.kind) {
        // An image counts as known both when it is known as a whole and when its disks are.
        case ImageKnown::kKnown:
        case ImageKnown::kDisksKnown:
          ++known;
          break;
        case ImageKnown::kPartly:
          ++partlyKnown;
          break;
        case ImageKnown::kUnknown:
          ++unknown;
          break;
      }
      break;
    case SummaryKind::kNotImage:
    case SummaryKind::kNotRead:
      ++skipped;
      break;
    case SummaryKind::kError:
      ++errors;
      break;
  }
}

// An archive prints only its members, so it may print nothing at all. all affects just the members
// that are not images; a plain path of that kind is printed either way.
void printSummary(std::FILE* out, const ImageSummary& summary, bool json, bool all) {
  if (summary.kind == SummaryKind::kArchive) {
    for (const ImageSummary& member : summary.members) {
      if (member.kind != SummaryKind::kNotImage || all) printSummary(out, member, json, all);
    }
    return;
  }
  const bool inArchive = summary.inArchive;
  if (json) {
    printJsonPath(out, summary);
    if (summary.kind == SummaryKind::kImage) {
      std::fprintf(out, ", \"size\": %lld, \"disk_count\": %d, \"labelled_disks\": [", summary.size,
                   summary.diskCount);
      printDiskList(out, summary.labelled, ", ");
      std::fprintf(out, "], \"note_count\": %d", summary.noteCount);
      // Named for an image of another format only.
      if (std::strcmp(summary.format, "D88") != 0) {
        std::fprintf(out, ", \"format\": \"%s\"", summary.format);
      }
      if (summary.hashed) printJsonSummaryHashes(out, summary.hashes);
      if (summary.known != nullptr) printJsonSummaryMatch(out, *summary.known, summary.match);
      std::fputs("}\n", out);
    } else {
      // A skipped member has its size reset to 0 rather than read, so only a plain file shows one.
      if (summary.kind == SummaryKind::kNotImage && !inArchive)
        std::fprintf(out, ", \"size\": %lld", summary.size);
      std::fputs(summary.kind == SummaryKind::kError ? ", \"error\": " : ", \"skipped\": ", out);
      // Used here for its JSON quoting of the reason; whether the text was UTF-8 is not reported.
      printJsonPath(out, reasonLine(summary.reason).c_str());
      std::fputs("}\n", out);
    }
    return;
  }
  writeShownPath(out, summary.path);
  if (inArchive) printMemberName(out, summary.member.c_str());
  const std::string shown = shownPath(reasonLine(summary.reason));
  switch (summary.kind) {
    case SummaryKind::kImage:
      // The format takes over the colon, so the next part starts with a comma: "x: FDI, 1 disk,
      // label: none" against "x: 1 disk, label: none" for a D88 image.
      if (std::strcmp(summary.format, "D88") != 0) std::fprintf(out, ": %s", summary.format);
      std::fprintf(out,
                   "%s %d disk%s, label: ", std::strcmp(summary.format, "D88") != 0 ? "," : ":",
                   summary.diskCount, plural(summary.diskCount));
      if (summary.labelled == 0) {
        std::fputs("none", out);
      } else {
        // labelled & (labelled - 1) clears the lowest set bit, so 0 means a single disk: 4 & 3 is
        // 0 and gives "disk 2", while 5 & 4 is 4 and gives "disks 0, 2". The empty mask would pass
        // as well, hence the test before it.
        std::fputs((summary.labelled & (summary.labelled - 1)) == 0 ? "disk " : "disks ", out);
        printDiskList(out, summary.labelled, ", ");
      }
      std::fprintf(out, ", notes: %d", summary.noteCount);
      if (summary.hashed) std::fprintf(out, ", %s", hashText(summary.hashes.whole).c_str());
      if (summary.known != nullptr) {
        printText(out, ", %s", imageMatchText(*summary.known, summary.match).c_str());
      }
      std::fputc('\n', out);
      break;
    case SummaryKind::kNotImage:
      printText(out, inArchive ? ": skipped, %s\n" : ": skipped, not a D88 image: %s\n",
                shown.c_str());
      break;
    case SummaryKind::kNotRead:
      printText(out, ": skipped, %s\n", shown.c_str());
      break;
    case SummaryKind::kError:
      printText(out, ": error: %s\n", shown.c_str());
      break;
    // Archives return at the top; the case only keeps the switch complete.
    case SummaryKind::kArchive:
      break;
  }
}

void printTotals(std::FILE* out, const SummaryTotals& totals, bool json) {
  if (json) {
    // Leaves both braces open so that the match counts can join the same object before "}}" closes
    // it.
    std::fprintf(out,
                 "{\"totals\": {\"images\": %lld, \"labelled\": %lld, \"skipped\": %lld, "
                 "\"errors\": %lld",
                 totals.images, totals.labelled, totals.skipped, totals.errors);
    // Without matching the three counts are left out, so a reader can tell "not compared" from
    // zero matches.
    if (totals.matching) {
      std::fprintf(out, ", \"known\": %lld, \"unknown\": %lld, \"partly_known\": %lld",
                   totals.known, totals.unknown, totals.partlyKnown);
    }
    std::fputs("}}\n", out);
    return;
  }
  std::fprintf(out, "%lld image%s read, %lld with the label, %lld file%s skipped, %lld error%s\n",
               totals.images, plural(totals.images), totals.labelled, totals.skipped,
               plural(totals.skipped), totals.errors, plural(totals.errors));
  if (totals.matching) {
    // Digits are grouped only in this text line; commas inside the JSON numbers would make them
    // invalid.
    std::fprintf(out, "%s known, %s unknown, %s partly known\n",
                 groupedDigits(totals.known).c_str(), groupedDigits(totals.unknown).c_str(),
                 groupedDigits(totals.partlyKnown).c_str());
  }
}
