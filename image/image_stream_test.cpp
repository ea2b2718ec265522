// The read window: reads that cross it, start before it, or run off the end
// of the file return exactly the file's bytes.
#include "image/image_stream.h"

#include <gtest/gtest.h>

#include "builder/d88_builder.h"
#include "testing/test_support.h"

namespace {

TEST(ImageStreamTest, ReadsReturnTheFileBytesWhereverTheWindowStands) {
  ScratchDir dir;
  const std::string path = dir.file("data.bin");
  const std::size_t size = 3 * ImageStream::kWindowSize + 123;
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  ASSERT_TRUE(writeBytes(path, bytes));

  ImageStream stream;
  ASSERT_TRUE(stream.open(path.c_str()));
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
}

}  // namespace
