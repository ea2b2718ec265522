// Archive members whose names give one folder never mix, end to end: each
// image member of a zip in a folder of its own, named as this build's rules
// name folders (Windows' in the Windows build), and every one of them cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "platform/name_rules.h"
#include "testing/archive_writer.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace {

const bool kWindowsRules = hostNameRules() == NameRules::kWindows;

using OwnFoldersArchiveTest = CutRunTest;

TEST_F(OwnFoldersArchiveTest, EveryMemberIsCutIntoAFolderOfItsOwn) {
  const struct Case {
    const char* label;
    std::vector<std::string> members;
    std::vector<std::string> posix;    // the own folders, in member order
    std::vector<std::string> windows;  // the same under Windows' rules
  } cases[] = {
      {"a trailing dot and a space before the extension",
       {"bar.d88", "bar..d88", "bar .d88"},
       {"bar", "bar.", "bar "},
       {"bar", "bar_", "bar-2"}},
      {"device names",
       {"CON.d88", "aux.D88", "nul", "COM1.d88", "lpt9.d88", "CONIN$.d88", "conout$.d88",
        "Prn .d88", "nul.tar.d88"},
       {"CON", "aux", "nul", "COM1", "lpt9", "CONIN$", "conout$", "Prn ", "nul.tar"},
       {"CON_", "aux_", "nul_", "COM1_", "lpt9_", "CONIN$_", "conout$_", "Prn_", "nul_.tar"}},
  };
  const Bytes image = buildImage({standardDisk(true)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string zip = dir.file(std::string(c.label) + ".zip");
    std::vector<ArchiveEntry> entries;
    for (const std::string& member : c.members) entries.push_back({member, image, 0});
    ASSERT_TRUE(writeBytes(zip, writeArchive(ArchiveKind::kZip, entries)));
    const std::string out = dir.file(std::string("out ") + c.label);
    const RunResult result = run({"-q", "-C", out, zip});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> folders = kWindowsRules ? c.windows : c.posix;
    for (const std::string& folder : folders) {
      SCOPED_TRACE(folder);
      EXPECT_EQ(listDir(out + "/" + folder), allNames());
    }
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(listDir(out), folders);
  }
}

}  // namespace
