// d88cut and d88info on archives, end to end: each format read gives the
// files of the bare image; one, several, chosen and no image members;
// Shift_JIS names; names that would lead out of the folder; a member past
// the bound; encrypted and damaged members, the others still cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/d88_builder.h"
#include "testing/archive_writer.h"
#include "testing/cut_files.h"
#include "testing/cut_run_test.h"
#include "testing/test_support.h"

namespace {

// ソフト①.d88 and 表示.d88 in Shift_JIS (CP932), and the folder names
// they give in UTF-8.
const char kSoftSjis[] = "\x83\x5C\x83\x74\x83\x67\x87\x40.d88";
const char kSoftUtf8[] = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE2\x91\xA0";
const char kShowSjis[] = "\x95\x5C\x8E\xA6.d88";
const char kShowUtf8[] = "\xE8\xA1\xA8\xE7\xA4\xBA";

// The writer on Windows turns a 0x5C byte of a name into '/', as if it were
// a separator: a zip gets a placeholder name of the same length, and its
// bytes, in the local header and the central directory, are then replaced.
const char kSoftPlaceholder[] = "soft0001.d88";
// Each placeholder is as long as the name that takes its place: 12 bytes for kSoftSjis, 8 for
// kShowSjis. The name lengths and offsets recorded in the zip therefore stay true after the bytes
// are overwritten in place.
const char kShowPlaceholder[] = "show.d88";
Bytes withShiftJisNames(Bytes zip) {
  const auto replace = [&zip](const std::string& from, const std::string& to) {
    // std::copy returns the position after the written name, so the search goes on from there to
    // the next occurrence. A placeholder the zip does not hold leaves the bytes unchanged, which
    // lets a test use just one of the two names.
    for (auto at = std::search(zip.begin(), zip.end(), from.begin(), from.end()); at != zip.end();
         at = std::search(at, zip.end(), from.begin(), from.end())) {
      at = std::copy(to.begin(), to.end(), at);
    }
  };
  replace(kSoftPlaceholder, kSoftSjis);
  replace(kShowPlaceholder, kShowSjis);
  return zip;
}

Bytes bareImage() { return buildImage({standardDisk(true)}); }

// A labelled disk whose BIOS differs from bareImage's in its byte 100.
Bytes otherImage() {
  DiskSpec disk = standardDisk(true);
  // XOR with 0xFF flips all eight bits, so the byte differs whatever it held, and the image keeps
  // its size. Index 4 is the fifth sector of track 0.
  disk.tracks[0][4].data[100] ^= 0xFF;  // BIOS starts at R 5
  return buildImage({disk});
}
// Makes in the expected contents the same flip that otherImage makes in the disk, so the position
// and mask of the two must change together. A folder that holds the files of the wrong member then
// fails on BIOS.
std::string otherBios() {
  std::string bios = fileContents("BIOS");
  bios[100] = static_cast<char>(bios[100] ^ 0xFF);
  return bios;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ArchiveTest : public CutRunTest {
 protected:
  // Lies beside work, not in it, so that a listing of work shows what a run has cut. The suffix
  // says nothing of the format: a 7z or a tar.gz is written under this name too, so it must be
  // known from its contents.
  std::string archive = dir.file("games.zip");

  // Replaces the archive with one of the given entries. It returns void because the ASSERT macros
  // need that, and a failed one ends this helper, not the test that called it. The default method
  // is passed along for zips as well.
  void writeArchiveFile(ArchiveKind kind, const std::vector<ArchiveEntry>& entries,
                        const char* method = "lzma2") {
    const Bytes bytes = writeArchive(kind, entries, method);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(writeBytes(archive, bytes));
  }
  RunResult info(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"d88info"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(D88INFO_BINARY, argv, work);
  }
  // The 33 files of bareImage (BIOS as given) in folder of the working folder.
  void expectFiles(const std::string& folder, const std::string& bios = fileContents("BIOS")) {
    const std::string base = work + (folder.empty() ? "" : "/" + folder);
    // Compares the whole listing, so a missing file and a surplus one both fail; ASSERT then
    // leaves before the contents are read.
    ASSERT_EQ(listDir(base), allNames());
    EXPECT_EQ(readFileText(base + "/BIOS"), bios);
    for (const ExpectedFile& f : kFiles) {
      if (std::string(f.name) == "BIOS") continue;
      EXPECT_EQ(readFileText(base + "/" + f.name), fileContents(f.name)) << f.name;
    }
  }
};

// The same image goes into each format, so one expected output serves for every case. With a
// single image among the members there is no heading with the member's name and no folder of its
// own: the files land directly in work.
TEST_F(ArchiveTest, EachFormatGivesTheFilesOfTheBareImage) {
  const struct {
    const char* label;
    ArchiveKind kind;
    const char* method;
  } cases[] = {
      {"zip deflate", ArchiveKind::kZip, ""},
      {"zip stored", ArchiveKind::kZipStored, ""},
      {"7z lzma", ArchiveKind::kSevenZip, "lzma1"},
      {"7z lzma2", ArchiveKind::kSevenZip, "lzma2"},
      {"7z bzip2", ArchiveKind::kSevenZip, "bzip2"},
      {"7z ppmd", ArchiveKind::kSevenZip, "ppmd"},
      {"7z deflate", ArchiveKind::kSevenZip, "deflate"},
      {"7z copy", ArchiveKind::kSevenZip, "copy"},
      {"tar.gz", ArchiveKind::kTarGzip, ""},
      {"tar.bz2", ArchiveKind::kTarBzip2, ""},
      {"tar.xz", ArchiveKind::kTarXz, ""},
      {"gz", ArchiveKind::kGzip, ""},
      {"xz", ArchiveKind::kXz, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ArchiveEntry> entries = {{"games/image.d88", bareImage()}};
    // A gz or xz holds one compressed stream without a list of members, so it gets the image
    // alone; the others also get a text member that must be passed over without a message.
    const bool lone = c.kind == ArchiveKind::kGzip || c.kind == ArchiveKind::kXz;
    if (!lone) entries.push_back({"readme.txt", text("read me\n")});
    writeArchiveFile(c.kind, entries, c.method);
    const RunResult result = run({archive});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, cutOutput());
    EXPECT_EQ(result.err, "");
    expectFiles("");
    // Without this the files of one format would still be there for the next, and expectFiles
    // would pass even if that run cut nothing. The folder is made again because the programs run
    // in it.
    std::filesystem::remove_all(work);
    ASSERT_TRUE(makeDir(work));
  }
  SCOPED_TRACE("LZH lh5, level-2 header");
  const RunResult result = run({D88CUT_TESTDATA "/shift_jis_name.lzh"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, cutOutput());
  EXPECT_EQ(result.err, "");
  expectFiles("");
}

// Two images among the members bring in headings and folders. Each folder takes the last part of
// the member's name without .d88, so sub/b.d88 goes to b. Using otherImage for the second shows
// that the contents are not mixed up.
TEST_F(ArchiveTest, SeveralImageMembersEachGoIntoAFolderOfItsOwn) {
  // Holds a good image, so if the inner archive were opened its files would show up in a further
  // folder.
  Bytes inner = writeArchive(ArchiveKind::kZip, {{"x.d88", bareImage()}});
  writeArchiveFile(ArchiveKind::kZip, {{"a.d88", bareImage()},
                                       {"readme.txt", text("read me\n")},
                                       {"sub/b.d88", otherImage()},
                                       {"inner.zip", inner}});
  const RunResult list = run({"-l", archive});
  EXPECT_EQ(list.status, 0);
  const std::string skipped = "skipped " + archive + ": readme.txt: not a D88 image\nskipped " +
                              archive + ": inner.zip: an archive inside the archive, not opened\n";
  // The skipped members lead the listing, before any image, though inner.zip is the last member.
  // Just this prefix is compared here, and the finds below look for the headings.
  EXPECT_EQ(list.out.substr(0, skipped.size()), skipped);
  EXPECT_NE(list.out.find("\n" + archive + ": a.d88:\n" + kRecognised + joined("a/") +
                          "BIOS: 1280 bytes"),
            std::string::npos);
  EXPECT_NE(list.out.find("\n\n" + archive + ": sub/b.d88:\n"), std::string::npos);
  EXPECT_EQ(listDir(work), std::vector<std::string>{});

  const RunResult result = run({archive});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, archive + ": a.d88:\n" + cutOutput(joined("a/")) + "\n" + archive +
                            ": sub/b.d88:\n" + cutOutput(joined("b/")));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(work), (std::vector<std::string>{"a", "b"}));
  expectFiles("a");
  expectFiles("b", otherBios());

  // The name is matched with its path, as stored in the archive. One chosen image counts as a lone
  // one: no heading and no folder b, so the files go straight into the folder given by -C.
  const RunResult chosen = run({"-C", "one", "--member=sub/b.d88", archive});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.out, cutOutput(joined("one/")));
  expectFiles("one", otherBios());

  const RunResult missing = run({"--member=c.d88", archive});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "d88cut: no member c.d88 in " + archive + "\n");
  const RunResult notImage = run({"--member=readme.txt", archive});
  EXPECT_EQ(notImage.status, 1);
  EXPECT_EQ(notImage.err, "d88cut: " + archive + ": readme.txt: not a D88 image\n");
}

// --member chooses among the members of archives: a name that no archive
// holds cuts nothing, and an image that is no archive is not cut.
TEST_F(ArchiveTest, AMemberThatMatchesNothingCutsNothing) {
  writeArchiveFile(ArchiveKind::kZip, {{"a.d88", bareImage()}});
  ASSERT_TRUE(writeBytes(work + "/game.d88", bareImage()));
  const std::string more = dir.file("more.zip");
  const std::string last = dir.file("last.zip");
  ASSERT_TRUE(writeBytes(more, writeArchive(ArchiveKind::kZip, {{"b.d88", bareImage()}})));
  ASSERT_TRUE(writeBytes(last, writeArchive(ArchiveKind::kZip, {{"c.d88", bareImage()}})));
  // For each --member name a plain image gets a line of its own, while the archives share one line
  // for a name that none of them holds; the lines for plain images come first. In the last case
  // game.d88 gives two lines and the archives one, for x.d88, because more holds b.d88, which is
  // still cut.
  const struct {
    std::vector<std::string> args;
    std::string err;
    std::vector<std::string> cut;
  } cases[] = {
      {{"--member=x.d88", "game.d88"}, "d88cut: no member x.d88 in game.d88\n", {}},
      {{"--member=x.d88", archive}, "d88cut: no member x.d88 in " + archive + "\n", {}},
      {{"--member=x.d88", archive, "game.d88"},
       "d88cut: no member x.d88 in game.d88\nd88cut: no member x.d88 in " + archive + "\n",
       {}},
      {{"--member=a.d88", "game.d88", archive}, "d88cut: no member a.d88 in game.d88\n", {"a"}},
      // Of several archives, every one is named.
      {{"--member=x.d88", archive, more},
       "d88cut: no member x.d88 in " + archive + " or " + more + "\n",
       {}},
      {{"--member=x.d88", archive, more, last},
       "d88cut: no member x.d88 in " + archive + ", " + more + " or " + last + "\n",
       {}},
      {{"--member=b.d88", "--member=x.d88", archive, more, "game.d88"},
       "d88cut: no member b.d88 in game.d88\nd88cut: no member x.d88 in game.d88\n"
       "d88cut: no member x.d88 in " +
           archive + " or " + more + "\n",
       {"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    // Listing runs first and cutting second, and both must give the same status and messages. The
    // order matters: the check after the loop sees what the cutting run alone made, since out must
    // not exist after -l.
    for (const char* list : {"-l", ""}) {
      std::vector<std::string> args = c.args;
      if (*list != '\0') args.insert(args.begin(), list);
      args.insert(args.begin(), {"-q", "-C", "out"});
      const RunResult result = run(args);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, c.err);
      if (*list != '\0') {
        EXPECT_FALSE(pathExists(work + "/out"));
      }
    }
    // A folder that was never made counts as an empty listing, which is what the cases that cut
    // nothing expect.
    EXPECT_EQ(pathExists(work + "/out") ? listDir(work + "/out") : std::vector<std::string>{},
              c.cut);
    std::filesystem::remove_all(work + "/out");
  }
}

// A pipe gives its bytes once and cannot be rewound, so a second pass to list or cut the members
// would find nothing. Two members with different BIOS contents show that one reading serves for
// both.
TEST_F(ArchiveTest, WhatComesOnAPipeIsReadOnce) {
  if (!kRunSetupSupported || !kPosixDevices) GTEST_SKIP() << "needs a pipe as /dev/stdin";
  RunSetup setup;
  setup.input =
      writeArchive(ArchiveKind::kTarGzip, {{"a.d88", bareImage()}, {"b.d88", otherImage()}});
  const RunResult result = runWith({"/dev/stdin"}, setup);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "/dev/stdin: a.d88:\n" + cutOutput(joined("a/")) +
                            "\n/dev/stdin: b.d88:\n" + cutOutput(joined("b/")));
  EXPECT_EQ(result.err, "");
  expectFiles("a");
  expectFiles("b", otherBios());

  // An archive and a plain image on the pipe: each read once.
  std::filesystem::remove_all(work);
  ASSERT_TRUE(makeDir(work));
  writeArchiveFile(ArchiveKind::kZip, {{"a.d88", bareImage()}});
  setup.input = otherImage();
  const RunResult both = runWith({archive, "/dev/stdin"}, setup);
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, archive + ": a.d88:\n" + cutOutput(joined("a/")) + "\n/dev/stdin:\n" +
                          cutOutput(joined("stdin/")));
  EXPECT_EQ(both.err, "");
  expectFiles("a");
  expectFiles("stdin", otherBios());
}

TEST_F(ArchiveTest, D88InfoReportsEachImageMemberUnderItsNameAndNamesTheSkipped) {
  ASSERT_TRUE(writeBytes(archive, withShiftJisNames(writeArchive(
                                      ArchiveKind::kZip, {{"a.d88", bareImage()},
                                                          {"readme.txt", text("read me\n")},
                                                          {kShowPlaceholder, otherImage()}}))));
  const RunResult result = info({archive});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string head = archive + ": a.d88: 784048 bytes, 1 disk\n";
  EXPECT_EQ(result.out.substr(0, head.size()), head);
  // The skipped member stands at its own place in the archive's order, between the two images,
  // unlike in the cutter's -l listing, where the skipped ones come first.
  EXPECT_NE(result.out.find("\n" + archive + ": readme.txt: skipped, not a D88 image\n" + archive +
                            ": " + kShowUtf8 + ".d88: 784048 bytes, 1 disk\n"),
            std::string::npos);

  const RunResult json = info({"--json", archive});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(
      json.out.find("\"member\": \"a.d88\", \"member_encoding\": \"utf-8\", \"size\": 784048"),
      std::string::npos);
  EXPECT_NE(json.out.find("\", \"member\": \"readme.txt\", \"member_encoding\": \"utf-8\", "
                          "\"skipped\": \"not a D88 image\"}\n"),
            std::string::npos);

  const RunResult lzh = info({D88CUT_TESTDATA "/shift_jis_name.lzh"});
  EXPECT_EQ(lzh.status, 0);
  EXPECT_EQ(lzh.out.substr(0, lzh.out.find('\n')),
            std::string(D88CUT_TESTDATA "/shift_jis_name.lzh: ") + kSoftUtf8 +
                ".d88: 784048 bytes, 1 disk");
}

TEST_F(ArchiveTest, AnArchiveWithoutImagesSaysSo) {
  // A text member, or none at all (an empty zip or 7z).
  const struct {
    ArchiveKind kind;
    std::vector<ArchiveEntry> entries;
    std::string report;
  } cases[] = {
      {ArchiveKind::kZip,
       {{"readme.txt", text("read me\n")}},
       archive + ": readme.txt: skipped, not a D88 image\n"},
      {ArchiveKind::kZip, {}, ""},
      {ArchiveKind::kSevenZip, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    writeArchiveFile(c.kind, c.entries);
    const RunResult cut = run({archive});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    // The two programs share the status but not the message: the cutter points to d88info, whose
    // standard output names the members passed over, or stays empty for an archive with none.
    EXPECT_EQ(cut.err, "d88cut: " + archive + " holds no D88 image (d88info " + archive +
                           " lists its members)\n");
    const RunResult report = info({archive});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, c.report);
    EXPECT_EQ(report.err, "d88info: " + archive + ": no D88 image in the archive\n");
  }
}

// d88info --json gives a document for every member and for the archive's
// own failure, so that a reader of the documents needs no stderr; the
// messages on stderr stay.
TEST_F(ArchiveTest, D88InfoJsonGivesADocumentForAnUnreadableMemberAndTheArchive) {
  // The archive's path as a JSON string holds it: each '\\' doubled.
  std::string jsonArchive;
  // A path such as C:\t\games.zip thus becomes C:\\t\\games.zip; other characters pass unchanged.
  for (const char c : archive) jsonArchive += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const struct {
    const char* label;
    std::vector<ArchiveEntry> entries;
    ArchiveKind kind;
    std::string documents;  // after the archive's path
    std::string err;        // after "d88info: " and the archive's path
  } cases[] = {
      {"a member that cannot be read, a colon in its name",
       {{"a: b.d88", bareImage()}},
       ArchiveKind::kZipEncrypted,
       "\", \"member\": \"a: b.d88\", \"member_encoding\": \"utf-8\", \"error\": \"encrypted\"}\n",
       ": a: b.d88: encrypted\n"},
      {"no image in the archive",
       {{"readme.txt", text("read me\n")}},
       ArchiveKind::kZip,
       "\", \"member\": \"readme.txt\", \"member_encoding\": \"utf-8\", \"skipped\": \"not a D88 "
       "image\"}\n{\"file\": \"" +
           jsonArchive + "\", \"member\": null, \"error\": \"no D88 image in the archive\"}\n",
       ": no D88 image in the archive\n"},
  };
  // Both streams are compared whole, so no document or message may be added or lost. The first
  // case's name holds a colon and a space, which look like the message's own separators, while the
  // document keeps file and member apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeArchiveFile(c.kind, c.entries);
    const RunResult json = info({"--json", archive});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out, "{\"file\": \"" + jsonArchive + c.documents);
    EXPECT_EQ(json.err, "d88info: " + archive + c.err);
  }
}

// In a tar a hard link names an earlier member and here holds no data of its own, so b.d88 and
// h.d88 must take theirs from a.d88 and c.d88. g.d88 names a member that is not there and is
// skipped like the symbolic link.
TEST_F(ArchiveTest, AHardLinkIsCutAsItsTargetAndNoOtherKindIsFollowedOrMade) {
  archive = dir.file("games.tar");
  // The 0 before each kind adds no zero bytes. The five members to be skipped stand together
  // between c.d88 and h.d88, so their report lines form one unbroken run that a single find can
  // match.
  writeArchiveFile(ArchiveKind::kTar, {{"a.d88", bareImage()},
                                       {"b.d88", {}, 0, EntryKind::kHardLink, "a.d88"},
                                       {"c.d88", otherImage()},
                                       {"d.d88", {}, 0, EntryKind::kSymbolicLink, "a.d88"},
                                       {"sub", {}, 0, EntryKind::kFolder},
                                       {"f.d88", {}, 0, EntryKind::kFifo},
                                       {"e.d88", {}, 0, EntryKind::kDevice},
                                       {"g.d88", {}, 0, EntryKind::kHardLink, "none.d88"},
                                       {"h.d88", {}, 0, EntryKind::kHardLink, "c.d88"}});
  const struct {
    const char* member;
    const char* reason;
  } skipped[] = {
      {"d.d88", "a symbolic link, not read"},
      {"sub/", "a folder, not made"},
      {"f.d88", "a FIFO, not made"},
      {"e.d88", "a device, not made"},
      {"g.d88", "a hard link to no earlier member, not read"},
  };
  // A folder stands for no image: it is named where other non-images are
  // (-l, d88info, the summary's --all), not on every run's stderr.
  const std::string folder = "sub/";
  std::string listed;
  std::string said;
  std::string reported;
  std::string summarised;
  for (const auto& s : skipped) {
    const std::string line = archive + ": " + s.member + ": " + s.reason + "\n";
    listed += "skipped " + line;
    // The comparison is by content because folder is a std::string; two const char pointers would
    // compare addresses.
    if (s.member != folder) said += "d88cut: skipped " + line;
    reported += archive + ": " + s.member + ": skipped, " + s.reason + "\n";
    if (s.member != folder)
      summarised += archive + ": " + s.member + ": skipped, " + s.reason + "\n";
  }
  const RunResult list = run({"-l", archive});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out.substr(0, listed.size()), listed);
  EXPECT_EQ(listDir(work), std::vector<std::string>{});

  const RunResult cut = run({"-q", archive});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err, said);
  EXPECT_EQ(listDir(work), (std::vector<std::string>{"a", "b", "c", "h"}));
  expectFiles("a");
  expectFiles("b");
  expectFiles("c", otherBios());
  expectFiles("h", otherBios());

  const RunResult report = info({archive});
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.err, "");
  EXPECT_NE(report.out.find(archive + ": b.d88: 784048 bytes, 1 disk\n"), std::string::npos);
  EXPECT_NE(report.out.find(reported), std::string::npos) << report.out;

  const RunResult summary = info({"--summary", archive});
  EXPECT_EQ(summary.status, 0);
  EXPECT_NE(summary.out.find(archive + ": h.d88: 1 disk, label: disk 0, notes: 0\n"),
            std::string::npos);
  EXPECT_NE(summary.out.find(summarised), std::string::npos) << summary.out;
  // a, b, c and h make the 4 images. The 5 skipped include the folder, which is counted even
  // though its line is left out without --all.
  EXPECT_NE(summary.out.find("4 images read, 4 with the label, 5 files skipped, 0 errors\n"),
            std::string::npos);
  EXPECT_NE(info({"--summary", "--all", archive}).out.find(reported), std::string::npos);
  const RunResult lines = info({"--summary", "--all", "--json", archive});
  EXPECT_NE(lines.out.find("\"member\": \"sub/\", \"member_encoding\": \"utf-8\", \"skipped\": \"a "
                           "folder, not made\"}\n"),
            std::string::npos)
      << lines.out;
}

TEST_F(ArchiveTest, ShiftJisNamesDecodeAndNoNameLeadsOutOfTheFolder) {
  ASSERT_TRUE(writeBytes(
      archive, withShiftJisNames(writeArchive(ArchiveKind::kZip, {{kSoftPlaceholder, bareImage()},
                                                                  {kShowPlaceholder, otherImage()},
                                                                  {"../../up.d88", bareImage()},
                                                                  {"a/../../C:x.d88", otherImage()},
                                                                  {"z/up.d88", bareImage()}}))));
  const RunResult result = run({archive});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"games.zip", "work"}));
  EXPECT_EQ(listDir(work), sortedNames({kSoftUtf8, kShowUtf8, "up", "C_x", "up-2"}));
  expectFiles(kSoftUtf8);
  expectFiles(kShowUtf8, otherBios());
  expectFiles("C_x", otherBios());
  expectFiles("up-2");
}

// Bytes that are no Shift_JIS (0xA0, 0xFD-0xFF) nor UTF-8 are shown as
// they are stored, escaped, so that two such names stay apart.
TEST_F(ArchiveTest, ANameThatDecodesInNoCharsetIsShownInItsBytes) {
  Bytes zip =
      writeArchive(ArchiveKind::kZip, {{"name1.d88", bareImage()}, {"name2.d88", otherImage()}});
  // Overwrites the four letters and leaves the digit and the length, so the names still differ in
  // one byte and the zip's recorded lengths hold.
  for (const char* from : {"name1", "name2"}) {
    const std::string name(from);
    const auto at = std::search(zip.begin(), zip.end(), name.begin(), name.end());
    ASSERT_NE(at, zip.end());
    for (auto next = at; next != zip.end();
         next = std::search(next + 1, zip.end(), name.begin(), name.end())) {
      next[0] = 0xA0;
      next[1] = 0xFD;
      next[2] = 0xFE;
      next[3] = 0xFF;
    }
  }
  ASSERT_TRUE(writeBytes(archive, zip));
  const RunResult summary = info({"--summary", archive});
  EXPECT_EQ(summary.status, 0);
  // Windows' CP932 gives those bytes characters of the private use area.
  if (kNamesAreBytes) {
    EXPECT_EQ(summary.out,
              archive + ": \\xA0\\xFD\\xFE\\xFF1.d88: 1 disk, label: disk 0, notes: 0\n" + archive +
                  ": \\xA0\\xFD\\xFE\\xFF2.d88: 1 disk, label: disk 0, notes: 0\n" +
                  "2 images read, 2 with the label, 0 files skipped, 0 errors\n");
  }
  const RunResult cut = run({"-q", archive});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(listDir(work).size(), 2u);
  // Bytes of no UTF-8 and the characters they stand for in JSON stay apart.
  if (!kNamesAreBytes) return;
  ASSERT_TRUE(writeBytes(archive, zip));
  // Read as JSON, the escaped raw bytes and this name are the same string: U+00A0, U+00FD, U+00FE,
  // U+00FF and then 1.d88. member_encoding is what tells the two apart: bytes for the first, utf-8
  // for the second.
  const std::string lookalike = "\u00A0\u00FD\u00FE\u00FF1.d88";  // as UTF-8 text
  Bytes both =
      writeArchive(ArchiveKind::kZip, {{"name1.d88", bareImage()}, {lookalike, bareImage()}});
  const std::string name("name1");
  for (auto at = std::search(both.begin(), both.end(), name.begin(), name.end()); at != both.end();
       at = std::search(at + 1, both.end(), name.begin(), name.end())) {
    std::copy_n("\xA0\xFD\xFE\xFF", 4, at);
  }
  ASSERT_TRUE(writeBytes(archive, both));
  const RunResult json = info({"--json", "--summary", archive});
  const std::string head =
      "{\"file\": \"" + archive + "\", \"file_encoding\": \"utf-8\", \"member\": ";
  EXPECT_NE(
      json.out.find(head + "\"\\u00A0\\u00FD\\u00FE\\u00FF1.d88\", \"member_encoding\": \"bytes\""),
      std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(head + "\"" + lookalike + "\", \"member_encoding\": \"utf-8\""),
            std::string::npos)
      << json.out;
}

TEST_F(ArchiveTest, BadMembersAreNamedWithTheReasonAndTheOthersStillCut) {
  // A member of a plausible header and 257 MiB of zeros: a bomb of 260 KB.
  Bytes header = bareImage();
  // The header alone makes the member look like an image, so it is turned down for its size, just
  // over 257 MiB against a bound of 256.
  header.resize(kDiskHeaderSize);
  writeArchiveFile(ArchiveKind::kZip,
                   {{"bomb.d88", header, std::int64_t{257} << 20}, {"good.d88", bareImage()}});
  RunResult result = run({archive});
  EXPECT_EQ(result.status, 1);
  // The failed member keeps its heading, with nothing below it, and still counts as one of two
  // images, so good.d88 gets a folder of its own.
  EXPECT_EQ(result.out,
            archive + ": bomb.d88:\n\n" + archive + ": good.d88:\n" + cutOutput(joined("good/")));
  EXPECT_EQ(result.err, "d88cut: " + archive + ": bomb.d88: too large (more than 256 MiB)\n");
  expectFiles("good");

  writeArchiveFile(ArchiveKind::kZipEncrypted, {{"secret.d88", bareImage()}});
  result = run({archive});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "d88cut: " + archive + ": secret.d88: encrypted\n");
  result = info({archive});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "d88info: " + archive + ": secret.d88: encrypted\n");

  const std::string deflate64 = D88CUT_TESTDATA "/deflate64.zip";
  result = run({deflate64});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // rfind with position 0 can match at the start alone, so this tests for a prefix; the rest of
  // the message is the library's and is left open.
  EXPECT_EQ(
      result.err.rfind("d88cut: " + deflate64 + ": id.d88: Unsupported ZIP compression method", 0),
      0u)
      << result.err;

  // A stored member with one byte changed fails its CRC; a tar.gz cut off
  // inside its second member is damaged from there on.
  Bytes damaged =
      writeArchive(ArchiveKind::kZipStored, {{"bad.d88", bareImage()}, {"good.d88", bareImage()}});
  ASSERT_FALSE(damaged.empty());
  // The first member's data starts near the front and runs for 784048 bytes uncompressed, so byte
  // 5000 falls inside it and outside the zip's headers; good.d88 is untouched.
  damaged[5000] ^= 0x01;
  ASSERT_TRUE(writeBytes(archive, damaged));
  // The run with the bomb already cut a good folder; it goes so that expectFiles judges this run.
  std::filesystem::remove_all(work + "/good");
  result = run({archive});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            archive + ": bad.d88:\n\n" + archive + ": good.d88:\n" + cutOutput(joined("good/")));
  // Cuts the message at the first colon after bad.d88, so that the names of archive and member are
  // compared exactly and the reason is searched just for the word CRC.
  EXPECT_EQ(result.err.substr(0, result.err.find(':', result.err.find("bad.d88"))),
            "d88cut: " + archive + ": bad.d88");
  EXPECT_NE(result.err.find("CRC"), std::string::npos) << result.err;
  expectFiles("good");

  // A deflated member damaged inside: libarchive's text ends in a line end,
  // which is no part of the message.
  damaged = writeArchive(ArchiveKind::kZip, {{"bad.d88", bareImage()}});
  ASSERT_GT(damaged.size(), 2100u);
  for (std::size_t at = 2000; at < 2100; ++at) damaged[at] ^= 0x55;
  ASSERT_TRUE(writeBytes(archive, damaged));
  for (const bool cut : {true, false}) {
    result = cut ? run({archive}) : info({archive});
    EXPECT_EQ(result.status, 1);
    const std::string line = (cut ? "d88cut: " : "d88info: ") + archive + ": bad.d88: ";
    EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
    // The first line end found must be the last byte, so the message is one line; the next check
    // sees that the library's line end is not shown escaped either.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.err.find("\\x0A"), std::string::npos) << result.err;
  }
}

}  // namespace
