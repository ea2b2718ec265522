// The command d88cut names when no disk carries the label, or an archive
// holds no image, runs as printed in a shell and reports that image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/test_support.h"

namespace {

// Follows what a user would do: runs d88cut on an image it turns down, copies the command out of
// the message, checks its quoting, then hands it to a real shell and checks that the report is
// about the same file or member.
TEST(InfoCommandTest, TheNamedCommandRunsAsPrinted) {
  if (!kNamesAreBytes) GTEST_SKIP() << "the command is run here by a POSIX shell";
  const std::string info = D88INFO_BINARY;
  // The printed command says just d88info, so the folder of the binary under test comes first in
  // PATH; the system folders follow.
  const std::vector<std::string> env = {
      "LANG=C", "PATH=" + info.substr(0, info.rfind('/')) + ":/usr/bin:/bin"};
  const Bytes unlabelled = buildImage({standardDisk(false)});
  struct Case {
    std::string path;
    std::string member;  // "" for a plain image
    std::string command;
    std::string reported;  // the first line of the report, up to its size
  } cases[] = {
      {"game.d88", "", "d88info game.d88", "game.d88: "},
      {"my game's.d88", "", "d88info 'my game'\\''s.d88'", "my game's.d88: "},
      {"-game.d88", "", "d88info -- -game.d88", "-game.d88: "},
      {"$HOME;x.d88", "", "d88info '$HOME;x.d88'", "$HOME;x.d88: "},
      {"games.zip", "ldsys.d88", "d88info --member=ldsys.d88 games.zip", "games.zip: ldsys.d88: "},
      {"my games.zip", "a b*.d88", "d88info '--member=a b*.d88' 'my games.zip'",
       "my games.zip: a b*.d88: "},
      {"text.zip", "notes.txt", "d88info text.zip", "text.zip: notes.txt: skipped"},
      // Bytes a line shows escaped type back through $'...' (bash's quotes).
      {"a\x1b[2J\n's.d88", "", "d88info $'a\\x1B[2J\\x0A\\'s.d88'", "a\\x1B[2J\\x0A's.d88: "},
      {"g.zip",
       "bad\xff"
       "1.d88",
       "d88info $'--member=bad\\xFF1.d88' g.zip", "g.zip: bad\\xFF1.d88: "},
      {"c\xc2\x9b.zip",
       "\xc2\x9b"
       "2J.d88",
       "d88info $'--member=\\xC2\\x9B2J.d88' $'c\\xC2\\x9B.zip'",
       "c\\xC2\\x9B.zip: \\xC2\\x9B2J.d88: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A new folder for each case, so that it holds nothing but that case's file.
    ScratchDir dir;
    if (c.member.empty()) {
      ASSERT_TRUE(writeBytes(dir.file(c.path), unlabelled));
    } else {
      // A text member alone, or an image before another.
      std::vector<ArchiveEntry> entries = {{c.member, Bytes(100, 'n'), 0}};
      // With two images in the archive, the expected command names the first of them.
      if (c.member != "notes.txt")
        entries = {{c.member, unlabelled, 0}, {"other.d88", unlabelled, 0}};
      ASSERT_TRUE(writeBytes(dir.file(c.path), writeArchive(ArchiveKind::kZip, entries)));
    }
    const RunResult cut = runProgram(D88CUT_BINARY, {"d88cut", c.path}, dir.path(), env);
    // The command is cut out between the first '(' and the words that follow it: "(d88info
    // game.d88 shows why)" gives "d88info game.d88". No path in the cases may therefore hold a
    // '('.
    const std::size_t from = cut.err.find('(');
    // The message ends in other words for an archive without an image, where the command offers a
    // list rather than an explanation.
    const std::size_t to = cut.err.find(c.member == "notes.txt" ? " lists" : " shows why)");
    ASSERT_NE(from, std::string::npos) << cut.err;
    ASSERT_NE(to, std::string::npos) << cut.err;
    const std::string command = cut.err.substr(from + 1, to - from - 1);
    // A single quote cannot stand inside single quotes, so my game's.d88 is typed as 'my game',
    // then \' for the quote itself, then 's.d88'.
    EXPECT_EQ(command, c.command);
    // A plain POSIX sh need not know the $'...' quotes, so a command that uses them is run by
    // bash.
    const bool bash = command.find("$'") != std::string::npos;
    const RunResult shown = runProgram(bash ? "/bin/bash" : "/bin/sh",
                                       {bash ? "bash" : "sh", "-c", command}, dir.path(), env);
    // For the text archive d88info complains on standard error and still lists the skipped member
    // on standard output, which is checked next.
    EXPECT_EQ(shown.err,
              c.member != "notes.txt" ? "" : "d88info: text.zip: no D88 image in the archive\n");
    EXPECT_EQ(shown.out.substr(0, c.reported.size()), c.reported);
  }
}

// d88info --member reports the members named, and names each one missing.
TEST(InfoCommandTest, OnlyTheNamedMembersAreReported) {
  ScratchDir dir;
  const Bytes image = buildImage({standardDisk(false)});
  ASSERT_TRUE(
      writeBytes(dir.file("g.zip"),
                 writeArchive(ArchiveKind::kZip,
                              {{"a.d88", image, 0}, {"b.d88", image, 0}, {"c.txt", {'c'}, 0}})));
  // A plain image has no members, so --member finds nothing in it, even with a name that exists in
  // the archive.
  ASSERT_TRUE(writeBytes(dir.file("p.d88"), image));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string heads;  // the report's lines that name a member, or its first
    std::string err;
  } cases[] = {
      {{"--member=b.d88", "g.zip"}, 0, "g.zip: b.d88: 784048 bytes, 1 disk\n", ""},
      {{"--member=c.txt", "--member", "a.d88", "g.zip"},
       0,
       "g.zip: a.d88: 784048 bytes, 1 disk\ng.zip: c.txt: skipped, not a D88 image\n",
       ""},
      {{"--member=x.d88", "--member=b.d88", "g.zip"},
       1,
       "g.zip: b.d88: 784048 bytes, 1 disk\n",
       "d88info: no member x.d88 in g.zip\n"},
      {{"--member=a.d88", "p.d88"}, 1, "", "d88info: no member a.d88 in p.d88\n"},
      {{"--member=a.d88", "--summary", "g.zip"},
       2,
       "",
       "d88info: --member reports members in full, --summary in a line: choose one\n"
       "Usage: d88info [OPTION...] PATH...\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), "d88info");
    // Reads two arguments after the program's name, so a case needs at least two in args.
    SCOPED_TRACE(argv[1] + " " + argv[2]);
    const RunResult result = runProgram(D88INFO_BINARY, argv, dir.path());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    std::string heads;
    for (std::size_t at = 0; at < result.out.size();) {
      const std::size_t end = result.out.find('\n', at);
      // The + 1 keeps the newline, as the expected heads have it.
      const std::string line = result.out.substr(at, end - at + 1);
      // Lines that start otherwise are dropped, so for p.d88 heads stays empty whatever is
      // printed.
      if (line.rfind("g.zip: ", 0) == 0) heads += line;
      at = end + 1;
    }
    // Members are expected in the archive's order, not that of the options: a.d88 comes before
    // c.txt though c.txt was named first. A missing member makes the status 1 but does not keep
    // the others from being reported.
    EXPECT_EQ(heads, c.heads);
  }
}

}  // namespace
