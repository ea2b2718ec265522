// Linux: a file d88cut replaces keeps its access control list and its
// extended attributes of the user namespace, as `cp -a` keeps them; where
// the file system takes none, the run says so once and the new file lets
// no user do more than the old one did. A new file in a set-group-ID
// folder gets the folder's group.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";
constexpr std::uint32_t kNobody = 65534;

// An access control list as the kernel stores it: version 2, then per
// entry a 2-byte tag, 2-byte permissions and a 4-byte id, little-endian.
struct ListEntry {
  std::uint16_t tag;  // 0x01 owner, 0x02 a user, 0x04 group, 0x08 a group, 0x10 mask, 0x20 others
  std::uint16_t bits;
  std::uint32_t id;
};
std::string storedList(const std::vector<ListEntry>& entries) {
  std::string bytes = {2, 0, 0, 0};
  for (const ListEntry& e : entries) {
    const std::uint8_t raw[8] = {
        static_cast<std::uint8_t>(e.tag),      static_cast<std::uint8_t>(e.tag >> 8),
        static_cast<std::uint8_t>(e.bits),     static_cast<std::uint8_t>(e.bits >> 8),
        static_cast<std::uint8_t>(e.id),       static_cast<std::uint8_t>(e.id >> 8),
        static_cast<std::uint8_t>(e.id >> 16), static_cast<std::uint8_t>(e.id >> 24)};
    bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  return bytes;
}
// rw- for the owner, r-- for nobody, --- for the group, r-- as the mask
// (so the group bits read 4): mode 0640, though the group may not read.
const std::string kNobodyMayRead = storedList({{0x01, 6, 0xFFFFFFFF},
                                               {0x02, 4, kNobody},
                                               {0x04, 0, 0xFFFFFFFF},
                                               {0x10, 4, 0xFFFFFFFF},
                                               {0x20, 0, 0xFFFFFFFF}});

// The attribute's value, or "(none: REASON)".
std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t got = lgetxattr(path.c_str(), name, value, sizeof value);
  if (got < 0) return "(none: " + std::string(std::strerror(errno)) + ")";
  return std::string(value, static_cast<std::size_t>(got));
}

bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

unsigned modeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class CarriedPermissionsTest : public CutRunTest {
 protected:
  void SetUp() override {
    CutRunTest::SetUp();
    writeImage({standardDisk(true)});
    ASSERT_TRUE(writeBytes(work + "/BIOS", {'o', 'l', 'd'}));
    ASSERT_EQ(chmod((work + "/BIOS").c_str(), 0600), 0);
    if (!setAttribute(work + "/BIOS", kAccessList, kNobodyMayRead)) {
      skip_ = "the file system here takes no access control lists: " +
              std::string(std::strerror(errno));
    } else if (!setAttribute(work + "/BIOS", "user.origin", "disk one")) {
      skip_ = "the file system here takes no user attributes: " + std::string(std::strerror(errno));
    }
  }
  RunResult runPreloaded(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = {"LANG=C", "LD_PRELOAD=" SLOW_RENAME_LIBRARY,
                                    "ASAN_OPTIONS=verify_asan_link_order=0"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return runProgram(D88CUT_BINARY, {"d88cut", "-q", image}, work, env);
  }
  std::string skip_;
};

TEST_F(CarriedPermissionsTest, AReplacedFileKeepsItsAccessListAndUserAttributes) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  // A list the folder gives new files must not stick to a replaced file
  // that had none.
  ASSERT_TRUE(writeBytes(work + "/MB014", {'o', 'l', 'd'}));
  ASSERT_EQ(chmod((work + "/MB014").c_str(), 0640), 0);
  ASSERT_TRUE(setAttribute(work, kDefaultList,
                           storedList({{0x01, 7, 0xFFFFFFFF},
                                       {0x02, 7, kNobody},
                                       {0x04, 7, 0xFFFFFFFF},
                                       {0x10, 7, 0xFFFFFFFF},
                                       {0x20, 7, 0xFFFFFFFF}})));
  const RunResult result = runPreloaded({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(output("BIOS"), fileContents("BIOS"));
  EXPECT_EQ(attribute(work + "/BIOS", kAccessList), kNobodyMayRead);
  EXPECT_EQ(attribute(work + "/BIOS", "user.origin"), "disk one");
  EXPECT_EQ(modeOf(work + "/BIOS"), 0640u);
  EXPECT_EQ(attribute(work + "/MB014", kAccessList),
            "(none: " + std::string(std::strerror(ENODATA)) + ")");
  EXPECT_EQ(modeOf(work + "/MB014"), 0640u);
}

TEST_F(CarriedPermissionsTest, WhereTheyCannotBeKeptTheRunSaysSoOnceAndWidensNothing) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  // A second such file: still one warning.
  ASSERT_TRUE(writeBytes(work + "/OPMDRV", {'o', 'l', 'd'}));
  ASSERT_TRUE(setAttribute(work + "/OPMDRV", kAccessList, kNobodyMayRead));
  const RunResult result = runPreloaded({"D88CUT_TEST_REFUSE_XATTR=1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "d88cut: warning: BIOS: the file system kept no access control list or extended "
            "attribute of the file replaced (" +
                std::string(std::strerror(EOPNOTSUPP)) +
                "); replaced files get no wider permissions than they had\n");
  for (const char* name : {"BIOS", "OPMDRV"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(output(name), fileContents(name));
    // The group had nothing, nobody may now fall among the others: 0600.
    EXPECT_EQ(modeOf(work + "/" + name), 0600u);
  }
}

TEST_F(CarriedPermissionsTest, ANewFileInASetGroupIdFolderGetsTheFoldersGroup) {
  if (!giveFileTo(work, {0, static_cast<long>(kNobody)})) {
    GTEST_SKIP() << "needs a runner that may give the folder to another group";
  }
  ASSERT_EQ(chmod(work.c_str(), 02775), 0);
  const RunResult result = runPreloaded({});
  EXPECT_EQ(result.status, 0);
  FileOwner fresh;
  ASSERT_TRUE(readFileOwner(work + "/MB014", fresh));
  EXPECT_EQ(fresh.group, static_cast<long>(kNobody));
  // No set-ID bit reaches a file.
  EXPECT_EQ(modeOf(work + "/MB014") & 06000u, 0u);
}

}  // namespace
