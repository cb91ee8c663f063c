/*
 * Pins the exact text of the data errors and which handlers catch them. Code that reads frames can
 * thus tell damaged data from a calibration state error by type alone.
 */
#include "foundation/diagnostics/data_errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovra::io::kova {
namespace {

TEST(DataErrors, FormatFrameAndScanIntoTheMessage) {
  EXPECT_STREQ(CorruptFrameDataError(12, "Frame doesn't exist").what(),
               "CorruptFrameDataError for FrameId=12: Frame doesn't exist");
  EXPECT_STREQ(CorruptScanDataError(3, 7, "Corrupt LZF input stream.").what(),
               "CorruptScanDataError for FrameId=3, Scan=7: Corrupt LZF input stream.");
  // 4294967306 is 2^32 + 10, so an id cut to 32 bits would print as 10.
  EXPECT_STREQ(CorruptFrameDataError(4294967306, "x").what(), "CorruptFrameDataError for FrameId=4294967306: x");
  // The frame id is signed and the scan unsigned, so each extreme must print unchanged.
  EXPECT_STREQ(CorruptScanDataError(-1, 4294967295u, "y").what(),
               "CorruptScanDataError for FrameId=-1, Scan=4294967295: y");
  EXPECT_STREQ(lzf::InvalidInputStream().what(), "Invalid input stream");
}

TEST(DataErrors, DataErrorsAreCaughtAsCorruptDataErrorButStateErrorsAreNot) {
  // The parameter is deduced, so the throw uses the concrete type and not a sliced base. Handlers
  // are tried in order, hence the narrower one stands first.
  const auto caughtAsCorrupt = [](auto error) {
    try {
      throw error;
    } catch (const CorruptDataError&) {
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  };
  EXPECT_TRUE(caughtAsCorrupt(CorruptScanDataError(1, 2, "m")));
  EXPECT_TRUE(caughtAsCorrupt(CorruptFrameDataError(1, "m")));
  EXPECT_TRUE(caughtAsCorrupt(CorruptDataError("m")));
  EXPECT_FALSE(caughtAsCorrupt(CalibrationStateError("m")));
  EXPECT_TRUE((std::is_base_of_v<std::invalid_argument, lzf::InvalidInputStream>));
}

}  // namespace
}  // namespace ovra::io::kova
