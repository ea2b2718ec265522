// A member's name as a folder name never leads out of the output folder.
#include <gtest/gtest.h>

#include "input/archive_member.h"

namespace {

// A case pairs a member name with the folder expected for it: the part after the last slash or
// backslash counts, its last extension goes, characters unfit for a file name turn into "_", and
// so does a name with nothing usable left.
TEST(FolderNameTest, KeepsTheFileNameWithoutExtensionAndNothingThatLeadsOut) {
  const struct {
    const char* member;
    const char* folder;
  } cases[] = {
      {"games/disk1.d88", "disk1"},
      {"\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80/\xE8\xA1\xA8\xE7\xA4\xBA.d88",
       "\xE8\xA1\xA8\xE7\xA4\xBA"},  // フォルダ/表示.d88
      {"a.b.d88", "a.b"},
      {"noext", "noext"},
      {"../../up.d88", "up"},
      {"dir\\..\\back.D88", "back"},
      {"..", "_"},
      {"a/..", "_"},
      {"dir/", "_"},
      {".d88", ".d88"},
      {"C:evil.d88", "C_evil"},
      {"a\x01"
       "b\x7F.d88",
       "a_b_"},
      {"what?<>|\"*.d88", "what______"},
  };
  for (const auto& c : cases) {
    // Puts the member into a failure's message, since the cases share one expectation.
    SCOPED_TRACE(c.member);
    EXPECT_EQ(folderNameOf(c.member), c.folder);
  }
}

}  // namespace
