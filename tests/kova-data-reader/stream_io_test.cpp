/*
 * Checks that exact reads report a short stream as failure, and that seeking makes a failed stream
 * usable again.
 */
#include "kova-data-reader/stream_io.h"

#include <gtest/gtest.h>

#include "binary_fixture.h"

namespace ovra::io::kova {
namespace {

TEST(StreamIo, SeekingClearsAnEarlierFailure) {
  auto stream = test::streamOf({1, 2, 3, 4});
  unsigned char bytes[8];
  EXPECT_FALSE(readExactly(stream, bytes, sizeof bytes));
  EXPECT_FALSE(stream.good());
  ASSERT_TRUE(seekTo(stream, 2));
  EXPECT_TRUE(readExactly(stream, bytes, 2));
  EXPECT_EQ(bytes[0], 3);
  // A failed seek leaves the fail flag set, and a stream in that state gives -1 as its position.
  EXPECT_FALSE(seekTo(stream, -1));
  EXPECT_EQ(describeStreamState(stream), "Current position: -1. Error flags: good: 0, eof 0, fail 1, bad 0");
}

TEST(StreamIo, AClaimedLengthAllocatesOnlyWhatArrives) {
  const test::Bytes file(1000, 0x7E);
  auto stream = test::streamOf(file);
  ByteBuffer buffer(10);
  // The claim is 16 GiB, but the buffer ends at the 1000 bytes received and its capacity within 16
  // MiB.
  EXPECT_FALSE(readExactly(stream, buffer, std::uint64_t{1} << 34));
  EXPECT_EQ(buffer.size(), 1000u);
  EXPECT_LE(buffer.capacity(), std::size_t{1} << 24);

  ASSERT_TRUE(seekTo(stream, 0));
  EXPECT_TRUE(readExactly(stream, buffer, 1000));
  EXPECT_EQ(buffer.bytes()[999], 0x7E);
}

}  // namespace
}  // namespace ovra::io::kova
