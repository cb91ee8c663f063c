/*
 * Checks conversions from double to integer at the edges of the target range, where a plain cast
 * would be undefined, and the byte order of stored values. Out-of-range input is held at the
 * nearest limit instead of wrapping.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/numeric/double_to_int.h"
#include "foundation/platform/little_endian.h"

namespace {

using ovra::numeric::roundIndex;
using ovra::numeric::truncateToInteger;

TEST(Numeric, TruncationIsDefinedEverywhere) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(truncateToInteger<std::int32_t>(2.9), 2);
  EXPECT_EQ(truncateToInteger<std::int32_t>(-2.9), -2);
  // NaN has no nearest integer, so it gives 0 or the fallback passed as the second argument.
  EXPECT_EQ(truncateToInteger<std::int32_t>(kNaN), 0);
  EXPECT_EQ(truncateToInteger<std::int32_t>(kNaN, -1), -1);
  EXPECT_EQ(truncateToInteger<std::int32_t>(kInf), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(truncateToInteger<std::int32_t>(-kInf), std::numeric_limits<std::int32_t>::min());
  // The value lies above the maximum, but dropping its fraction brings it back into range.
  EXPECT_EQ(truncateToInteger<std::int32_t>(2147483647.5), 2147483647);
  EXPECT_EQ(truncateToInteger<std::int32_t>(-2147483648.9), std::numeric_limits<std::int32_t>::min());
  // -0.5 truncates to 0, while -7.0 is below the range and is held at 0.
  EXPECT_EQ(truncateToInteger<std::uint32_t>(-0.5), 0u);
  EXPECT_EQ(truncateToInteger<std::uint32_t>(-7.0), 0u);
  EXPECT_EQ(truncateToInteger<std::uint32_t>(4294967295.9), 4294967295u);
  EXPECT_EQ(truncateToInteger<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(truncateToInteger<std::int64_t>(-1e30), std::numeric_limits<std::int64_t>::min());
}

TEST(Numeric, IndexRoundingAddsHalfAndTruncates) {
  // -0.7 + 0.5 = -0.2 truncates to 0, and -1.6 + 0.5 = -1.1 to -1. Rounding to nearest would give
  // -1 and -2, so negative input differs.
  EXPECT_EQ(roundIndex<std::int32_t>(-0.7), 0);
  EXPECT_EQ(roundIndex<std::int32_t>(-1.6), -1);
  EXPECT_EQ(roundIndex<std::int32_t>(2.5), 3);
  EXPECT_EQ(roundIndex<std::int32_t>(2.49), 2);
}

TEST(LittleEndian, ReadsAndWritesLeastSignificantByteFirst) {
  const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(ovra::platform::loadLittleEndian<std::uint32_t>(bytes), 0x12345678u);
  // Four bytes of 0xff have all bits set, which is -1 in a signed type.
  EXPECT_EQ(ovra::platform::loadLittleEndian<std::int32_t>(bytes + 4), -1);
  unsigned char out[8] = {};
  ovra::platform::storeLittleEndian<double>(1.0, out);
  // 1.0 is 0x3FF0000000000000 as an IEEE double, so its zero bytes come first.
  const unsigned char one[] = {0, 0, 0, 0, 0, 0, 0xf0, 0x3f};
  EXPECT_EQ(std::memcmp(out, one, 8), 0);
}

}  // namespace
