// The page's entry points: each program as its main runs it, under a C name
// that the page's worker calls with argv built in the module's memory, and
// d88info's reading of the lists of known dumps on its own; the
// facts of d88cut's own tables; and, as data, what the extraction read and
// the files the cut wrote.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "d88cut/d88cut.h"
#include "d88cut/extraction.h"
#include "d88cut/extraction_reads.h"
#include "d88info/d88info.h"
#include "d88info/known_dumps.h"
#include "d88info/list_reading.h"
#include "image/d88_format.h"
#include "image/path_source.h"

namespace {

// One file's run as JSON: its name, group, where it starts, its bytes and
// every sector (linear track, C, H, R) it asks for when each one reads
// whole (up R to the last sector of a track, then sector 1 of the next
// track).
void appendRun(std::string& out, const char* name, const char* group, const ExtractEntry& run) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%s{\"name\": \"%s\", \"group\": \"%s\", \"track\": %d, \"r\": %d, \"n\": %d, "
                "\"skip\": %d, \"length\": %d, \"sectors\": [",
                out.back() == '[' ? "" : ", ", name, group, run.track, run.firstSector, kExtractN,
                run.skip, run.length);
  out += text;
  const int sectorSize = 128 << kExtractN;
  const int count = (run.skip + run.length + sectorSize - 1) / sectorSize;
  int track = run.track;
  int r = run.firstSector;
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%s[%d, %d, %d, %d]", i > 0 ? ", " : "", track, track >> 1,
                  track & 1, r);
    out += text;
    if (r == kExtractLastSector) {
      ++track;
      r = 1;
    } else {
      ++r;
    }
  }
  out += "]}";
}

const char* endName(RunEnd end) {
  switch (end) {
    case RunEnd::kAbsent:
      return "absent";
    case RunEnd::kShort:
      return "short";
    case RunEnd::kWhole:
      break;
  }
  return "whole";
}

// One step of a file's run: the sector asked for, the bytes asked and
// read, and the record read (its header's place in the file, its data's
// length, status and deleted-data mark), or "record": null when absent.
void appendStep(std::string& out, const D88Image::RunStep& step, bool first) {
  char text[240];
  std::snprintf(text, sizeof text,
                "%s{\"track\": %d, \"c\": %d, \"h\": %d, \"r\": %d, \"asked\": %d, \"got\": %d, ",
                first ? "" : ", ", step.track, step.id.c, step.id.h, step.id.r, step.asked,
                step.got);
  out += text;
  if (!step.record.found) {
    out += "\"record\": null}";
    return;
  }
  const SectorHeader& h = step.record.header;
  std::snprintf(text, sizeof text,
                "\"record\": {\"offset\": %lld, \"n\": %d, \"data_length\": %d, \"status\": %d, "
                "\"deleted_mark\": %d}}",
                static_cast<long long>(step.record.position), h.n, static_cast<int>(h.dataLength),
                h.status, h.deletedMark);
  out += text;
}

// The paths the last run of d88cut wrote, in order.
std::vector<std::string> written;

// text as a JSON string: quotes, backslashes and control characters escaped.
void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      out += escape;
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

extern "C" int d88cutMain(int argc, char** argv) {
  forgetExtractionReads();
  written.clear();
  return runD88Cut(argc, argv, openPathSource, &written);
}

namespace {

// The lists of known dumps every run of d88info matches against (as if
// given with --dat), kept from one run to the next; null for none.
std::unique_ptr<KnownDumps> keptLists;

}  // namespace

extern "C" int d88infoMain(int argc, char** argv) {
  return runD88Info(argc, argv, openPathSource, keptLists.get());
}

// d88info without the lists kept: a run that matches nothing, so that
// without --hash it reads only what the report of the disks needs.
extern "C" int d88infoMainWithoutLists(int argc, char** argv) {
  return runD88Info(argc, argv, openPathSource, nullptr);
}

// Reads the lists of known dumps argv[1..] names as d88info --dat reads
// them, saying on standard error what d88info says of them (why one cannot
// be read, the entries one cannot use), and forgets them. Returns 0, or 1
// iff one cannot be read.
extern "C" int d88infoReadLists(int argc, char** argv) {
  setProgramName("d88info");
  const std::vector<std::string> lists(argv + 1, argv + argc);
  KnownDumps known;
  return readKnownDumpLists(lists, known) ? 0 : 1;
}

// Reads the lists argv[1..] names, in that order, for every later run of
// d88info, in place of those kept before; none when there is none. Returns
// as d88infoReadLists.
extern "C" int d88infoKeepLists(int argc, char** argv) {
  keptLists.reset();
  if (argc < 2) return 0;
  setProgramName("d88info");
  auto known = std::make_unique<KnownDumps>();
  if (!readKnownDumpLists(std::vector<std::string>(argv + 1, argv + argc), *known)) return 1;
  keptLists = std::move(known);
  return 0;
}

// Returns a JSON document, owned by the module, of the disks an image may
// hold at most and of the 33 files in the order d88cut cuts them.
extern "C" const char* d88cutFacts() {
  static std::string json;
  if (!json.empty()) return json.c_str();
  json = "{\"max_disks\": " + std::to_string(kMaxDisks) + ", \"files\": [";
  forEachCutFile([](const char* name, const char* group, const ExtractEntry& entry) {
    appendRun(json, name, group, entry);
  });
  json += "]}";
  return json.c_str();
}

// Returns a JSON document, owned by the module until the next call, of what
// the extraction read from the last disk it ran on (a run of d88cut,
// listing or cutting): {"disk", "files": [{"name", "end", "steps"}]}, each
// file's steps as the reader took them, the one that ended a run short
// last; "disk": -1 and no files when the last run reached no disk.
extern "C" const char* d88cutReads() {
  static std::string json;
  const ExtractionReads& reads = lastExtractionReads();
  json = "{\"disk\": " + std::to_string(reads.disk) + ", \"files\": [";
  for (int i = 0; i < reads.fileCount; ++i) {
    const FileReads& file = reads.files[i];
    json += i > 0 ? ", " : "";
    json += "{\"name\": \"" + std::string(file.name) + "\", \"end\": \"" + endName(file.end) +
            "\", \"steps\": [";
    for (int s = 0; s < file.stepCount; ++s) appendStep(json, file.steps[s], s == 0);
    json += "]}";
  }
  json += "]}";
  return json.c_str();
}

// Returns a JSON array, owned by the module until the next call, of the
// paths the last run of d88cut wrote, in the order it wrote them (a path
// written again, by a later disk into the same folder, once more).
extern "C" const char* d88cutWritten() {
  static std::string json;
  json = "[";
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i > 0) json += ", ";
    appendJsonString(json, written[i]);
  }
  json += "]";
  return json.c_str();
}
