// The page's entry points: each program as its main runs it, under a C name
// that the page's worker calls with argv built in the module's memory; and
// the facts the disk map draws from d88cut's own tables.
#include <cstdio>
#include <iterator>
#include <string>

#include "d88cut/d88cut.h"
#include "d88cut/extraction.h"
#include "d88info/d88info.h"
#include "image/d88_format.h"

namespace {

// One file's run as JSON: its name, group, where it starts, its bytes and
// every sector (linear track, C, H, R) it is read from, as d88cut walks it
// (up R to the last sector of a track, then sector 1 of the next track).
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

void appendTable(std::string& out, const ExtractEntry* table, const char* format,
                 const char* group) {
  for (int j = 0; table[j].track != 0; ++j) {
    char name[16];
    std::snprintf(name, sizeof name, format, j);
    appendRun(out, name, group, table[j]);
  }
}

}  // namespace

extern "C" int d88cutMain(int argc, char** argv) { return runD88Cut(argc, argv); }

extern "C" int d88infoMain(int argc, char** argv) { return runD88Info(argc, argv); }

// Returns a JSON document, owned by the module, of the disks an image may
// hold at most and of the 33 files in the order d88cut cuts them.
extern "C" const char* d88cutFacts() {
  static std::string json;
  if (!json.empty()) return json.c_str();
  json = "{\"max_disks\": " + std::to_string(kMaxDisks) + ", \"files\": [";
  for (std::size_t i = 0; i < std::size(kSystemRuns); ++i) {
    appendRun(json, kSystemNames[i], "system", kSystemRuns[i]);
  }
  appendTable(json, kMaTable, "MA0%02d", "MA");
  appendTable(json, kMbTable, "MB0%02d", "MB");
  json += "]}";
  return json.c_str();
}
