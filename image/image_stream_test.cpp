// The image stream: reads that cross the window, start before it, or run
// off the end return exactly the image's bytes, from a regular file and
// from a stream held in memory alike; failures of the file are kept.
#include "image/image_stream.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "builder/d88_builder.h"
#include "testing/fifos_and_devices.h"
#include "testing/test_support.h"

namespace {

Bytes patterned(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Reads at every kind of place and checks each against bytes.
void checkReads(ImageStream& stream, const Bytes& bytes) {
  const std::size_t size = bytes.size();
  struct Case {
    std::int64_t at;
    std::size_t count;
  } cases[] = {
      {0, 10},                                    // fills the window at 0
      {100, ImageStream::kWindowSize},            // starts inside, runs past it
      {50, 20},                                   // back before the new window
      {static_cast<std::int64_t>(size) - 5, 5},   // the last bytes
      {static_cast<std::int64_t>(size) - 5, 50},  // off the end
      {static_cast<std::int64_t>(size), 1},       // at the end
      {static_cast<std::int64_t>(size) + 1000, 1},
      {-1, 4},
      {7, 0},
      {1, 2 * ImageStream::kWindowSize + 77},
      {(1 << 20) - 3, 10},  // across the blocks a stream is held in
  };
  std::vector<std::uint8_t> out(3 * ImageStream::kWindowSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at << " " << c.count);
    stream.seek(c.at);
    const std::size_t got = stream.read(out.data(), c.count);
    const std::size_t expected = c.at < 0 || c.at >= static_cast<std::int64_t>(size)
                                     ? 0
                                     : std::min(c.count, size - static_cast<std::size_t>(c.at));
    ASSERT_EQ(got, expected);
    for (std::size_t i = 0; i < got; ++i) {
      ASSERT_EQ(out[i], bytes[static_cast<std::size_t>(c.at) + i]) << i;
    }
  }
  // Skipping moves on from where the last read ended.
  stream.seek(10);
  std::uint8_t one = 0;
  ASSERT_EQ(stream.read(&one, 1), 1u);
  stream.skip(ImageStream::kWindowSize);
  ASSERT_EQ(stream.read(&one, 1), 1u);
  EXPECT_EQ(one, bytes[11 + ImageStream::kWindowSize]);
  EXPECT_EQ(stream.size(), static_cast<std::int64_t>(size));
  EXPECT_EQ(stream.readError(), 0);
}

TEST(ImageStreamTest, ReadsReturnTheFileBytesWhereverTheWindowStands) {
  ScratchDir dir;
  const std::string path = dir.file("data.bin");
  const Bytes bytes = patterned(64 * ImageStream::kWindowSize + 123);
  ASSERT_TRUE(writeBytes(path, bytes));
  ImageStream stream;
  ASSERT_TRUE(stream.open(path.c_str()));
  checkReads(stream, bytes);
}

TEST(ImageStreamTest, AStreamIsReadOnceAndGivesTheSameBytes) {
  ScratchDir dir;
  const std::string path = dir.file("pipe");
  const Bytes bytes = patterned(64 * ImageStream::kWindowSize + 123);
  ImageStream stream;
  {
    FifoFeeder fifo(path, bytes, static_cast<std::int64_t>(bytes.size()));
    if (!fifo.made()) GTEST_SKIP() << "no FIFOs here";
    ASSERT_TRUE(stream.open(path.c_str()));
  }
  checkReads(stream, bytes);
}

TEST(ImageStreamTest, AStreamIsHeldUpToTheLimitAndNoFurther) {
  ScratchDir dir;
  const Bytes bytes = patterned(65521);  // a prime: blocks do not line up with it
  for (std::int64_t size : {ImageStream::kStreamLimit, ImageStream::kStreamLimit + 1}) {
    SCOPED_TRACE(size);
    const std::string path = dir.file("pipe" + std::to_string(size));
    ImageStream stream;
    bool opened = false;
    {
      FifoFeeder fifo(path, bytes, size);
      if (!fifo.made()) GTEST_SKIP() << "no FIFOs here";
      opened = stream.open(path.c_str());
    }
    if (size == ImageStream::kStreamLimit) {
      ASSERT_TRUE(opened);
      EXPECT_EQ(stream.size(), size);
      std::uint8_t last = 0;
      stream.seek(size - 1);
      ASSERT_EQ(stream.read(&last, 1), 1u);
      EXPECT_EQ(last, bytes[static_cast<std::size_t>((size - 1) % 65521)]);
    } else {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(stream.tooLarge());
      EXPECT_EQ(stream.openError(), 0);
      EXPECT_FALSE(stream.isOpen());
    }
  }
}

TEST(ImageStreamTest, WhatCannotBeReadAsAnImageDoesNotOpen) {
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
    ImageStream stream;
    EXPECT_FALSE(stream.open(c.path.c_str()));
    EXPECT_EQ(stream.openError(), c.error);
    EXPECT_FALSE(stream.tooLarge());
    EXPECT_FALSE(stream.isOpen());
  }
}

// Fails every read of the file from kFaultFrom on: EIO, then ENXIO past
// kSecondFaultFrom.
constexpr std::int64_t kFaultFrom = 2 * ImageStream::kWindowSize;
constexpr std::int64_t kSecondFaultFrom = 3 * ImageStream::kWindowSize;
int faultPastTwoWindows(std::int64_t position) {
  if (position >= kSecondFaultFrom) return ENXIO;
  return position >= kFaultFrom ? EIO : 0;
}

class ReadFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ImageStream::setReadFault(faultPastTwoWindows); }
  void TearDown() override { ImageStream::setReadFault(nullptr); }
};

TEST_F(ReadFaultTest, TheFirstReadErrorIsKeptAndTheReadEndsShort) {
  ScratchDir dir;
  const std::string path = dir.file("data.bin");
  const Bytes bytes = patterned(4 * ImageStream::kWindowSize);
  ASSERT_TRUE(writeBytes(path, bytes));
  ImageStream stream;
  ASSERT_TRUE(stream.open(path.c_str()));
  std::vector<std::uint8_t> out(ImageStream::kWindowSize);
  EXPECT_EQ(stream.readError(), 0);
  // A read that runs into the failing part returns what came before it:
  // the window that ends 10 bytes past kFaultFrom, not the next one.
  const std::int64_t start = kFaultFrom + 10 - static_cast<std::int64_t>(ImageStream::kWindowSize);
  stream.seek(start);
  EXPECT_EQ(stream.read(out.data(), out.size()), out.size());
  EXPECT_EQ(stream.readError(), 0);
  std::vector<std::uint8_t> more(ImageStream::kWindowSize + 20);
  stream.seek(start);
  EXPECT_EQ(stream.read(more.data(), more.size()), ImageStream::kWindowSize);
  EXPECT_EQ(stream.readError(), EIO);
  EXPECT_EQ(stream.readErrorAt(), kFaultFrom + 10);
  stream.seek(kSecondFaultFrom + 5);
  EXPECT_EQ(stream.read(out.data(), 1), 0u);
  EXPECT_EQ(stream.readError(), EIO);  // still the first
  EXPECT_EQ(stream.readErrorAt(), kFaultFrom + 10);
  // The rest of the file reads as before.
  stream.seek(3);
  ASSERT_EQ(stream.read(out.data(), 1), 1u);
  EXPECT_EQ(out[0], bytes[3]);
  // Opening again starts with no error.
  ASSERT_TRUE(stream.open(path.c_str()));
  EXPECT_EQ(stream.readError(), 0);
}

TEST_F(ReadFaultTest, AStreamKeepsWhatArrivedBeforeAnError) {
  ScratchDir dir;
  const std::string path = dir.file("pipe");
  const Bytes bytes = patterned(std::size_t{3} << 20);
  ImageStream stream;
  {
    FifoFeeder fifo(path, bytes, static_cast<std::int64_t>(bytes.size()));
    if (!fifo.made()) GTEST_SKIP() << "no FIFOs here";
    // A stream is read 1 MiB at a time: the second read fails.
    ImageStream::setReadFault([](std::int64_t position) { return position > 0 ? EIO : 0; });
    ASSERT_TRUE(stream.open(path.c_str()));
  }
  EXPECT_EQ(stream.size(), 1 << 20);
  EXPECT_EQ(stream.readError(), EIO);
  EXPECT_EQ(stream.readErrorAt(), stream.size());
  std::uint8_t last = 0;
  stream.seek(stream.size() - 1);
  ASSERT_EQ(stream.read(&last, 1), 1u);
  EXPECT_EQ(last, bytes[static_cast<std::size_t>(stream.size() - 1)]);

  // An error before the first byte: the stream cannot be read at all.
  ImageStream::setReadFault([](std::int64_t) { return EIO; });
  const std::string second = dir.file("pipe2");
  FifoFeeder fifo(second, bytes, static_cast<std::int64_t>(bytes.size()));
  if (!fifo.made()) GTEST_SKIP() << "no FIFOs here";
  EXPECT_FALSE(stream.open(second.c_str()));
  EXPECT_EQ(stream.openError(), EIO);
}

}  // namespace
