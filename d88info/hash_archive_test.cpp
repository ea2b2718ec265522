// d88info --hash on archives: a member's hashes are those of the member's
// own bytes, in the full report and in the summary, whatever the archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/test_support.h"

namespace {

// buildImage({idSectorDisk(true)}) and its one disk, from Python's zlib
// and hashlib.
const char kImage[] =
    "size 960, CRC32 6861f5a2, MD5 b01c2b2486ee23e9b792f499c80936f7, "
    "SHA-1 ce8126c8a684c630c8de25113c7e695a2457c690";

TEST(HashArchiveTest, AMembersHashesAreTheMembers) {
  ScratchDir dir;
  const Bytes image = buildImage({idSectorDisk(true)});
  for (const ArchiveKind kind : {ArchiveKind::kZip, ArchiveKind::kSevenZip, ArchiveKind::kGzip}) {
    const Bytes archive = writeArchive(kind, {{"b.d88", image}});
    ASSERT_FALSE(archive.empty());
    ASSERT_TRUE(writeBytes(dir.file("a.arc"), archive));
    SCOPED_TRACE(std::to_string(static_cast<int>(kind)));

    const RunResult report = runProgram(D88INFO_BINARY, {"d88info", "--hash", "a.arc"}, dir.path());
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find(std::string("\nhash: ") + kImage + "\n"), std::string::npos);
    EXPECT_NE(report.out.find(std::string("\n  hash: ") + kImage + "\n"), std::string::npos);

    const RunResult summary =
        runProgram(D88INFO_BINARY, {"d88info", "--summary", "--hash", "a.arc"}, dir.path());
    EXPECT_EQ(summary.status, 0);
    EXPECT_NE(summary.out.find(std::string("label: disk 0, notes: 0, ") + kImage + "\n"),
              std::string::npos);
  }
}

}  // namespace
