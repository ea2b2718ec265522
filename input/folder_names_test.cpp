// The folder names of a run, under both rule sets on every platform: the
// stem of a path or a member's name, and the folders that keep images apart
// from each other and from what stands in the file system.
#include "input/folder_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/folder.h"

namespace {

// Both rule sets go through one table, so a row shows where they part. The stem loses just its
// last extension: "nul.tar.gz" gives "nul.tar", and a leading dot as in ".d88" starts no
// extension. Where no usable name is left, as for "dir/" or "..", the result is "image".
TEST(ImageStemTest, IsTheFileNameWithoutFolderAndExtensionAsAFolderNameOfEachRuleSet) {
  const struct {
    const char* name;
    // Control characters and characters such as ':' or '?' become '_' here too, not just under
    // Windows, while trailing dots, trailing spaces and device names stay as they are.
    const char* posix;
    // Trailing spaces go and trailing dots turn into '_': "bar. " becomes "bar_", and three spaces
    // leave nothing, hence "image". A device name gets its '_' before the first dot, so "nul.tar"
    // becomes "nul_.tar".
    const char* windows;
  } cases[] = {
      {"games.d88", "games", "games"},
      {"old/games.D88", "games", "games"},
      {"disk.tar.gz", "disk.tar", "disk.tar"},
      {"noext", "noext", "noext"},
      {".d88", ".d88", ".d88"},
      {"\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80/\xE8\xA1\xA8\xE7\xA4\xBA.d88",
       "\xE8\xA1\xA8\xE7\xA4\xBA", "\xE8\xA1\xA8\xE7\xA4\xBA"},  // フォルダ/表示.d88
      // Nothing leads out of the folder the name is joined to.
      {"../../up.d88", "up", "up"},
      {"dir\\..\\back.D88", "back", "back"},
      {"..", "image", "image"},
      {"a/..", "image", "image"},
      {"dir/", "image", "image"},
      {"", "image", "image"},
      {"C:evil.d88", "C_evil", "C_evil"},
      {"a\x01"
       "b\x7F.d88",
       "a_b_", "a_b_"},
      {"what?<>|\"*.d88", "what______", "what______"},
      // Trailing dots and spaces, which Windows drops from a name.
      {"bar..d88", "bar.", "bar_"},
      {"bar .d88", "bar ", "bar"},
      {"bar...d88", "bar..", "bar__"},
      {"bar. .d88", "bar. ", "bar_"},
      {"   .d88", "   ", "image"},
      {"a b.d88", "a b", "a b"},
      // Device names, with any extension, in any case.
      {"CON.d88", "CON", "CON_"},
      {"con", "con", "con_"},
      {"Aux.D88", "Aux", "Aux_"},
      {"nul.tar.gz", "nul.tar", "nul_.tar"},
      {"PRN .d88", "PRN ", "PRN_"},
      {"COM1.d88", "COM1", "COM1_"},
      {"lpt9.d88", "lpt9", "lpt9_"},
      {"COM\xC2\xB9.d88", "COM\xC2\xB9", "COM\xC2\xB9_"},  // COM¹
      {"CONIN$.d88", "CONIN$", "CONIN$_"},
      {"conout$.d88", "conout$", "conout$_"},
      {"COM0.d88", "COM0", "COM0"},
      {"COM10.d88", "COM10", "COM10"},
      {"LPT.d88", "LPT", "LPT"},
      {"CONSOLE.d88", "CONSOLE", "CONSOLE"},
      {"xcon.d88", "xcon", "xcon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(imageStem(c.name, NameRules::kPosix), c.posix);
    EXPECT_EQ(imageStem(c.name, NameRules::kWindows), c.windows);
  }
}

// Each answer depends on the names handed out before it. With "a" and "a-2" taken, a second "a"
// skips to "a-3". ASCII case is ignored even under POSIX, yet the stem keeps its own spelling, so
// "disk" after "Disk" becomes "disk-2".
TEST(FolderNamesTest, KeepImagesApartFromEachOtherAndFromWhatStandsThere) {
  struct Image {
    const char* parent;  // "" for "out"
    const char* stem;
  };
  const struct Case {
    const char* label;
    NameRules rules;
    // Matched exactly, case included, and by the last path part alone, so an entry counts in
    // whatever parent a case uses.
    std::set<std::string> standing;  // names where something other than a folder stands
    // Asked for in this order; swapping two entries can change the numbers expected.
    std::vector<Image> images;
    // The number follows the stem as given. Under Windows "bar", "bar." and "Bar " count as one
    // name, so the third is "Bar -3", though "Bar -2" was never handed out.
    std::vector<std::string> folders;  // each inside the image's parent
  } cases[] = {
      {"apart", NameRules::kPosix, {}, {{"", "a"}, {"", "b"}}, {"a", "b"}},
      {"the same stem",
       NameRules::kPosix,
       {},
       {{"", "a"}, {"", "a"}, {"", "a"}},
       {"a", "a-2", "a-3"}},
      {"case", NameRules::kPosix, {}, {{"", "Disk"}, {"", "disk"}}, {"Disk", "disk-2"}},
      {"a stem like a taken one",
       NameRules::kPosix,
       {},
       {{"", "a"}, {"", "a-2"}, {"", "a"}},
       {"a", "a-2", "a-3"}},
      {"-2 taken first",
       NameRules::kPosix,
       {},
       {{"", "a-2"}, {"", "a"}, {"", "a"}},
       {"a-2", "a", "a-3"}},
      {"different parents",
       NameRules::kPosix,
       {},
       {{"x", "a"}, {"y", "a"}, {"x/", "a"}},
       {"a", "a", "a-2"}},
      {"the image itself and another file",
       NameRules::kPosix,
       {"g1", "g2", "g2-2"},
       {{".", "g1"}, {".", "g2"}, {".", "g1"}},
       {"g1-2", "g2-3", "g1-3"}},
      {"trailing dot and space as POSIX keeps them",
       NameRules::kPosix,
       {},
       {{"", "bar"}, {"", "bar."}, {"", "bar "}},
       {"bar", "bar.", "bar "}},
      {"trailing dot and space as Windows resolves them",
       NameRules::kWindows,
       {},
       {{"", "bar"}, {"", "bar."}, {"", "Bar "}, {"", "BAR. "}},
       {"bar", "bar.-2", "Bar -3", "BAR. -4"}},
      {"letters beyond ASCII as POSIX keeps them",
       NameRules::kPosix,
       {},
       {{"", "\xC3\x84pfel"}, {"", "\xC3\xA4pfel"}},  // Äpfel, äpfel
       {"\xC3\x84pfel", "\xC3\xA4pfel"}},
      {"letters beyond ASCII as Windows folds them",
       NameRules::kWindows,
       {},
       {{"", "\xC3\x84pfel"},
        {"", "\xC3\xA4pfel"},
        {"", "\xCE\xA9"},      // Ω
        {"", "\xCF\x89"},      // ω
        {"", "\xD0\x96"},      // Ж
        {"", "\xD0\xB6"},      // ж
        {"", "\xD0\x81"},      // Ё
        {"", "\xD1\x91"},      // ё
        {"", "\xEF\xBC\xA1"},  // Ａ
        {"", "\xEF\xBD\x81"},  // ａ
        {"", "\xC3\x97"},      // ×, no letter
        {"", "\xC3\xB7"}},     // ÷
       {"\xC3\x84pfel", "\xC3\xA4pfel-2", "\xCE\xA9", "\xCF\x89-2", "\xD0\x96", "\xD0\xB6-2",
        "\xD0\x81", "\xD1\x91-2", "\xEF\xBC\xA1", "\xEF\xBD\x81-2", "\xC3\x97", "\xC3\xB7"}},
      {"\\ and / as one under Windows",
       NameRules::kWindows,
       {},
       {{"x\\", "a"}, {"x/", "a"}, {"X", "a"}},
       {"a", "a-2", "a-3"}},
      {"the working folder and the root",
       NameRules::kPosix,
       {},
       {{"/", "a"}, {".", "a"}},
       {"a", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::set<std::string>& standing = c.standing;
    // A fresh object for each case, so no name taken in one case carries over to the next. The
    // callback refers to the case's own set, which outlives the object.
    FolderNames names(c.rules, [&standing](const std::string& path) {
      // True means the name is blocked: with "g2" and "g2-2" standing, the stem "g2" ends up as
      // "g2-3".
      return standing.count(lastPathPart(path)) != 0;
    });
    // Stops the test rather than going on, since the loop below uses one index for both lists and
    // would read past a shorter folders list.
    ASSERT_EQ(c.images.size(), c.folders.size());
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      const std::string parent = *c.images[i].parent == '\0' ? "out" : c.images[i].parent;
      // The expected path keeps the parent as the case spells it, even where "x\", "x/" and "X"
      // count as one folder for the numbering.
      EXPECT_EQ(names.folderFor(parent, c.images[i].stem), joinPath(parent, c.folders[i]));
    }
  }
}

}  // namespace
