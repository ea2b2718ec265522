// The reader's sources: reads that cross the window, start before it, run
// off the end, or walk the file in small steps return exactly the image's
// bytes, from a regular file and from bytes held in memory alike; failures
// are kept with where they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "builder/d88_builder.h"
#include "image/d88_image.h"
#include "image/held_source.h"
#include "image/path_source.h"
#include "platform/file_source.h"
#include "testing/faulty_source.h"
#include "testing/fifos_and_devices.h"
#include "testing/test_support.h"

namespace {

constexpr std::size_t kWindow = FileSource::kWindowSize;

Bytes patterned(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Reads at every kind of place and checks each against bytes.
void checkReads(ImageSource& source, const Bytes& bytes) {
  const std::size_t size = bytes.size();
  struct Case {
    std::int64_t at;
    std::size_t count;
  } cases[] = {
      {0, 10},                                    // in the window filled at 0
      {100, kWindow},                             // starts inside, runs past it
      {50, 20},                                   // back before the new window
      {static_cast<std::int64_t>(size) - 5, 5},   // the last bytes
      {static_cast<std::int64_t>(size) - 5, 50},  // off the end
      {static_cast<std::int64_t>(size), 1},       // at the end
      {static_cast<std::int64_t>(size) + 1000, 1},
      {-1, 4},
      {7, 0},
      {1, 2 * kWindow + 77},
      {(1 << 20) - 3, 10},  // across the blocks a held source keeps
  };
  std::vector<std::uint8_t> out(3 * kWindow);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at << " " << c.count);
    const std::size_t got = source.readAt(c.at, out.data(), c.count);
    const std::size_t expected = c.at < 0 || c.at >= static_cast<std::int64_t>(size)
                                     ? 0
                                     : std::min(c.count, size - static_cast<std::size_t>(c.at));
    ASSERT_EQ(got, expected);
    for (std::size_t i = 0; i < got; ++i) {
      ASSERT_EQ(out[i], bytes[static_cast<std::size_t>(c.at) + i]) << i;
    }
  }
  // A walk of records from start to end (16-byte headers, 256 bytes of
  // data skipped), each window going on from the end of the one before;
  // then back to the start and on again.
  for (const std::size_t first : {std::size_t{0}, std::size_t{5}}) {
    for (std::size_t at = first; at < size; at += 272) {
      SCOPED_TRACE(::testing::Message() << "walk at " << at);
      const std::size_t got = source.readAt(static_cast<std::int64_t>(at), out.data(), 16);
      ASSERT_EQ(got, std::min<std::size_t>(16, size - at));
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at)));
    }
  }
  EXPECT_EQ(source.size(), static_cast<std::int64_t>(size));
  EXPECT_EQ(source.firstFailure().error, 0);
}

TEST(SourceTest, EveryFormGivesTheImageBytesWhereverTheReadStands) {
  ScratchDir dir;
  const Bytes bytes = patterned(64 * kWindow + 123);
  const std::string path = dir.file("data.bin");
  ASSERT_TRUE(writeBytes(path, bytes));
  SourceOpening opening;
  std::unique_ptr<ImageSource> file = openPathSource(path.c_str(), opening);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(opening.held);
  checkReads(*file, bytes);

  HeldSource held;
  BytesStream stream(bytes.data(), bytes.size());
  ASSERT_TRUE(held.hold(stream));
  checkReads(held, bytes);
  // Told what the stream gives, or less (its last block grows when the
  // stream goes on), or more: the same bytes.
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (const std::int64_t told :
       {size, std::int64_t{5}, std::int64_t{(1 << 20) + 9}, size + 4096}) {
    SCOPED_TRACE(told);
    HeldSource sized;
    BytesStream from(bytes.data(), bytes.size());
    ASSERT_TRUE(sized.hold(from, told));
    checkReads(sized, bytes);
  }

  // A pipe is read once, to its end, and held.
  const std::string pipe = dir.file("pipe");
  std::unique_ptr<ImageSource> fromPipe;
  {
    FifoFeeder fifo(pipe, bytes, static_cast<std::int64_t>(bytes.size()));
    if (!fifo.made()) GTEST_SKIP() << "no FIFOs here";
    fromPipe = openPathSource(pipe.c_str(), opening);
  }
  ASSERT_NE(fromPipe, nullptr);
  EXPECT_TRUE(opening.held);
  checkReads(*fromPipe, bytes);
}

// A followed stream settled: held as far as its size, drained, then read
// as it would have been on the way, its size the one it was given.
TEST(SourceTest, ASettledStreamReadsAsAFollowedOne) {
  struct Unbounded final : HoldBudget {
    bool take(std::size_t bytes) override {
      held += bytes;
      return true;
    }
    void giveBack(std::size_t bytes) override { held -= bytes; }
    std::size_t held = 0;
  } budget;
  const Bytes bytes = patterned((2 << 20) + 333);
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (const std::int64_t given : {size, size - 1000}) {
    SCOPED_TRACE(given);
    {
      HeldSource settled;
      BytesStream stream(bytes.data(), bytes.size());
      settled.follow(stream, given, budget);
      EXPECT_EQ(settled.settle(), size);  // the rest is read, not held
      EXPECT_EQ(budget.held, static_cast<std::size_t>(given));
      if (given == size) checkReads(settled, bytes);
      EXPECT_EQ(settled.size(), given);
    }
    EXPECT_EQ(budget.held, 0U);
  }
}

TEST(SourceTest, AStreamIsHeldUpToTheLimitAndNoFurther) {
  const Bytes pattern = patterned(65521);  // a prime: blocks do not line up with it
  for (std::int64_t size : {HeldSource::kLimit, HeldSource::kLimit + 1}) {
    SCOPED_TRACE(size);
    PatternStream stream(pattern.data(), pattern.size(), size);
    HeldSource held;
    const bool whole = held.hold(stream);
    if (size == HeldSource::kLimit) {
      ASSERT_TRUE(whole);
      EXPECT_EQ(held.size(), size);
      std::uint8_t last = 0;
      ASSERT_EQ(held.readAt(size - 1, &last, 1), 1u);
      EXPECT_EQ(last, pattern[static_cast<std::size_t>((size - 1) % 65521)]);
    } else {
      EXPECT_FALSE(whole);
      EXPECT_TRUE(held.tooLarge());
      EXPECT_EQ(held.firstFailure().error, 0);
    }
  }
}

TEST(SourceTest, AStreamKeepsWhatArrivedBeforeAnError) {
  const Bytes pattern = patterned(4093);
  struct Case {
    std::int64_t failAt;
    bool holds;
  } cases[] = {{(1 << 20) + 17, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    PatternStream stream(pattern.data(), pattern.size(), 3 << 20, c.failAt, EIO);
    HeldSource held;
    EXPECT_EQ(held.hold(stream), c.holds);
    EXPECT_EQ(held.size(), c.failAt);
    EXPECT_EQ(held.firstFailure().error, EIO);
    EXPECT_EQ(held.firstFailure().at, c.failAt);
    std::uint8_t last = 0;
    if (c.holds) {
      ASSERT_EQ(held.readAt(c.failAt - 1, &last, 1), 1u);
      EXPECT_EQ(last, pattern[static_cast<std::size_t>((c.failAt - 1) % 4093)]);
    }
  }
}

TEST(SourceTest, WhatCannotBeReadAsAnImageDoesNotOpen) {
  ScratchDir dir;
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {dir.path(), EISDIR},
      {dir.file("missing"), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SourceOpening opening;
    EXPECT_EQ(openPathSource(c.path.c_str(), opening), nullptr);
    EXPECT_EQ(opening.error, c.error);
    EXPECT_FALSE(opening.tooLarge);
    D88Image image;
    EXPECT_FALSE(image.open(c.path.c_str()));
    EXPECT_EQ(image.openError(), c.error);
  }
}

TEST(SourceTest, AFileThatFailsToReadKeepsItsFirstError) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder cannot be opened as a file here";
#else
  // A folder opened as a file fails at its first read: the error the
  // system gives, kept with its position.
  ScratchDir dir;
  std::FILE* folder = std::fopen(dir.path().c_str(), "rb");
  if (folder == nullptr) GTEST_SKIP() << "a folder cannot be opened as a file here";
  FileSource source(folder, 1 << 20);
  std::uint8_t byte = 0;
  EXPECT_EQ(source.readAt(5, &byte, 1), 0u);
  EXPECT_EQ(source.firstFailure().error, EISDIR);
  EXPECT_EQ(source.firstFailure().at, 0);
#endif
}

TEST(SourceTest, TheReaderKeepsTheFirstReadErrorOfItsSource) {
  const Bytes image = buildImage({standardDisk(true), standardDisk(false)});
  auto held = std::make_unique<HeldSource>();
  BytesStream stream(image.data(), image.size());
  ASSERT_TRUE(held->hold(stream));
  const std::int64_t secondDisk = static_cast<std::int64_t>(image.size() / 2);
  D88Image reader;
  ASSERT_TRUE(reader.open(withFault(std::move(held), secondDisk + 10, secondDisk + 20, ENXIO)));
  // The second disk's header cannot be read whole: the walk of the disks
  // ends before it.
  EXPECT_EQ(reader.diskCount(), 1);
  EXPECT_EQ(reader.readError(), ENXIO);
  EXPECT_EQ(reader.readErrorAt(), secondDisk + 10);
  std::uint8_t sector[256];
  ASSERT_TRUE(reader.selectDisk(0));
  EXPECT_EQ(reader.readSector(0, {0, 0, 1, 1}, sector, sizeof sector), 256);
  EXPECT_FALSE(reader.open(std::unique_ptr<ImageSource>()));
  EXPECT_EQ(reader.readError(), 0);
}

}  // namespace
