/*
 * Runs a spectra reader against hand-built blocks in memory, where a line part and a profile part
 * sit behind an eight-byte header. A fill call finds the block by its byte offset and loads one
 * part, and the matching get call then hands out the decoded arrays, so a get without a fill is
 * refused. Damaged or inconsistent blocks raise CorruptFrameDataError with the frame id, while
 * calls that the reader's state cannot serve raise CorruptDataError.
 */
#include "kova-data-reader/qel_spectra_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>

#include "binary_fixture.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {
namespace {

using test::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

// Two peaks: positions 1.5 and -2.0, intensities 3.0 and 0.25, widths 0.5 and 8.0.
const Bytes kLinePart = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // doubles
    0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x3E,                                                  // floats
    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x41,                                                  // floats
};
// Profile intensities 1, 256 and 0x12345678 in four byte planes.
const Bytes kProfilePart = {0x01, 0x00, 0x78, 0x00, 0x01, 0x56, 0x00, 0x00, 0x34, 0x00, 0x00, 0x12};

// A block: uint32 total size with the header, uint32 line part size, the two parts.
Bytes block(const Bytes& linePart, const Bytes& profilePart) {
  Bytes bytes;
  // The 8 counts the two header words. The profile size is not stored, so it has to be derived as
  // the total minus 8 minus the line part size.
  test::appendLe32(bytes, static_cast<std::uint32_t>(8 + linePart.size() + profilePart.size()));
  test::appendLe32(bytes, static_cast<std::uint32_t>(linePart.size()));
  test::append(bytes, linePart);
  test::append(bytes, profilePart);
  return bytes;
}

// Constants in one file are initialised in the order of their definitions, so this one must stay
// below the two parts it compresses.
const Bytes kBlock = block(test::zstdCompress(kLinePart), test::zstdCompress(kProfilePart));

struct Line {
  std::vector<double> positions;
  std::vector<float> intensities;
  std::vector<float> widths;
};

// Fills, then gets, in the order the reader demands. kovaId is the byte offset of the block; the
// frame id, fixed at 1 here, shows up in error texts and plays no part in finding the block.
Line readLine(QelSpectraReader& reader, std::istream& stream, std::int64_t kovaId, std::int64_t peaks) {
  reader.fillLineSpectrum(stream, 1, kovaId);
  Line line;
  reader.getLineSpectrum(peaks, &line.positions, &line.intensities, &line.widths);
  return line;
}

std::vector<std::uint32_t> readProfile(QelSpectraReader& reader, std::istream& stream, std::int64_t kovaId) {
  // No count is passed for a profile: its length follows from the decompressed size, here 12 bytes
  // / 4 = 3 values.
  reader.fillProfileSpectrum(stream, 1, kovaId);
  std::vector<std::uint32_t> values;
  reader.getProfileSpectrum(values);
  return values;
}

TEST(QelSpectraReader, ReadsBothPartsOfAHandWrittenBlockInEitherOrder) {
  for (bool profileFirst : {false, true}) {
    // One stray byte in front puts the block at offset 1, so a reader that ignored kovaId would
    // take its sizes from the wrong bytes.
    Bytes file = {0x99};
    test::append(file, kBlock);
    auto stream = test::streamOf(file);
    QelSpectraReader reader(true, true, true);
    if (profileFirst) {
      EXPECT_THAT(readProfile(reader, stream, 1), ElementsAre(1u, 256u, 0x12345678u));
    }
    const Line line = readLine(reader, stream, 1, 2);
    EXPECT_THAT(line.positions, ElementsAre(1.5, -2.0));
    EXPECT_THAT(line.intensities, ElementsAre(3.0f, 0.25f));
    EXPECT_THAT(line.widths, ElementsAre(0.5f, 8.0f));
    if (!profileFirst) {
      EXPECT_THAT(readProfile(reader, stream, 1), ElementsAre(1u, 256u, 0x12345678u));
    }
  }
}

TEST(QelSpectraReader, AnEmptyLinePartGivesEmptyArrays) {
  // The line part is zero bytes long, not a compressed empty buffer, so there is nothing to
  // decompress and the profile part starts right after the header.
  auto stream = test::streamOf(block({}, test::zstdCompress(kProfilePart)));
  QelSpectraReader reader(true, true, true);
  const Line line = readLine(reader, stream, 0, 0);
  EXPECT_THAT(line.positions, IsEmpty());
  EXPECT_THAT(line.widths, IsEmpty());
  EXPECT_THAT(readProfile(reader, stream, 0), ElementsAre(1u, 256u, 0x12345678u));
}

TEST(QelSpectraReader, RefusesWhatTheAnalysisOrTheBlockDoesNotHold) {
  auto stream = test::streamOf(kBlock);
  QelSpectraReader withoutParts(false, false, false);
  // The offset -1 stands for a frame without a block and is accepted further down, so this shows
  // that the missing support is reported first.
  EXPECT_THAT([&] { withoutParts.fillLineSpectrum(stream, 3, -1); },
              ThrowsMessage<CorruptFrameDataError>(
                  "CorruptFrameDataError for FrameId=3: No line spectra supported in this analysis."));
  EXPECT_THAT([&] { withoutParts.fillProfileSpectrum(stream, 3, 0); },
              ThrowsMessage<CorruptFrameDataError>(
                  "CorruptFrameDataError for FrameId=3: No profile spectra supported in this analysis."));

  // With the middle flag alone set to false, line and profile spectra can still be filled and just
  // the peak widths are refused.
  QelSpectraReader withoutWidths(true, false, true);
  std::vector<double> positions;
  std::vector<float> widths;
  std::vector<std::uint32_t> profile;
  EXPECT_THAT([&] { withoutWidths.getLineSpectrum(0, &positions, nullptr, nullptr); },
              ThrowsMessage<CorruptDataError>("Invalid call to getLineSpectrum(), line spectrum not read"));
  EXPECT_THAT([&] { withoutWidths.getProfileSpectrum(profile); },
              ThrowsMessage<CorruptDataError>("Invalid call to getProfileSpectrum(), profile spectrum not read"));
  // Filling from offset -1 succeeds and leaves an empty state. The get calls below then say "has
  // no data", where the same calls before the fill said "not read".
  withoutWidths.fillLineSpectrum(stream, 3, -1);
  withoutWidths.fillProfileSpectrum(stream, 3, -1);
  // Both reasons for refusal hold here, missing widths and missing data; the text shows that the
  // widths are checked first.
  EXPECT_THAT([&] { withoutWidths.getLineSpectrum(0, &positions, nullptr, &widths); },
              ThrowsMessage<CorruptDataError>("Invalid call to getLineSpectrum(), peak width are not available"));
  EXPECT_THAT([&] { withoutWidths.getLineSpectrum(0, &positions, nullptr, nullptr); },
              ThrowsMessage<CorruptDataError>("Invalid call to getLineSpectrum(), spectrum has no data"));
  EXPECT_THAT([&] { withoutWidths.getProfileSpectrum(profile); },
              ThrowsMessage<CorruptDataError>("Invalid call to getProfileSpectrum(), spectrum has no data"));
}

TEST(QelSpectraReader, CallOrderErrorsCarryTheirLocationWithoutAStackTrace) {
  const QelSpectraReader reader(true, true, true);
  try {
    reader.getLineSpectrum(0, nullptr, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const CorruptDataError& e) {
    // The error info can be read only through boost::exception, hence the cast. The assertion
    // leaves the test on null, before the pointer is dereferenced.
    const auto* info = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(boost::get_error_info<boost::throw_line>(*info), nullptr);
    EXPECT_EQ(boost::get_error_info<diag::StackTraceInfo>(*info), nullptr);
  }
}

TEST(QelSpectraReader, ChecksSizesAgainstTheBytesThatAreThere) {
  // Total size 8 with a line part of 4 bytes: the profile size wraps.
  auto wrapped = test::streamOf({0x08, 0, 0, 0, 0x04, 0, 0, 0, 1, 2, 3, 4});
  QelSpectraReader reader(true, true, true);
  // The profile size would be 8 - 8 - 4 = -4, which is 4294967292 as a uint32, far more than the
  // 12 bytes in the stream.
  EXPECT_THAT(
      [&] { reader.fillProfileSpectrum(wrapped, 2, 0); },
      ThrowsMessage<CorruptFrameDataError>("CorruptFrameDataError for FrameId=2: Compressed spectrum size too large."));

  auto stream = test::streamOf(kBlock);
  QelSpectraReader withWidths(true, true, true);
  withWidths.fillLineSpectrum(stream, 1, 0);
  std::vector<double> positions;
  // With widths a peak takes 8 + 4 + 4 = 16 bytes, so three peaks need 48 bytes and the part holds
  // 32. A negative count must fail the same way instead of turning into a huge unsigned one.
  for (std::int64_t peaks : {3, -1})
    EXPECT_THAT([&] { withWidths.getLineSpectrum(peaks, &positions, nullptr, nullptr); },
                ThrowsMessage<CorruptFrameDataError>(
                    "CorruptFrameDataError for FrameId=1: Line spectrum holds fewer peaks than the frame states."));
  // Without widths two peaks need 2 * 12 = 24 bytes. The part still holds 32, so surplus bytes
  // behind the expected arrays are accepted.
  QelSpectraReader withoutWidths(true, false, true);
  withoutWidths.fillLineSpectrum(stream, 1, 0);
  withoutWidths.getLineSpectrum(2, &positions, nullptr, nullptr);
  EXPECT_THAT(positions, ElementsAre(1.5, -2.0));
}

TEST(QelSpectraReader, AFailedPartForgetsWhereTheStreamStands) {
  // A line part of garbage, then a good profile part.
  const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  auto stream = test::streamOf(block(garbage, test::zstdCompress(kProfilePart)));
  QelSpectraReader reader(true, true, true);
  const std::string message =
      "CorruptFrameDataError for FrameId=1: Error decompressing frame data: Unspecified error code";
  // The second attempt must give the same error: it has to seek to the block again, since the
  // first one left the stream behind the garbage.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THAT([&] { reader.fillLineSpectrum(stream, 1, 0); }, ThrowsMessage<CorruptFrameDataError>(message));
  EXPECT_THAT(readProfile(reader, stream, 0), ElementsAre(1u, 256u, 0x12345678u));
}

TEST(QelSpectraReader, AShortReadLosesNoLaterFrame) {
  Bytes file = kBlock;
  const auto truncated = static_cast<std::int64_t>(file.size());
  // The header claims 0x40 = 64 bytes in total and 0x30 = 48 for the line part. These sizes agree
  // with each other, so the failure comes from the read itself, which finds two bytes.
  test::append(file, {0x40, 0, 0, 0, 0x30, 0, 0, 0, 0x28, 0xB5});
  auto stream = test::streamOf(file);
  QelSpectraReader reader(true, true, true);
  EXPECT_THAT([&] { reader.fillLineSpectrum(stream, 2, truncated); },
              ThrowsMessage<CorruptFrameDataError>("CorruptFrameDataError for FrameId=2: Error reading frame data."));
  // The short read left error flags on the stream, and they must be cleared before the intact
  // block at offset 0 can be read.
  EXPECT_THAT(readLine(reader, stream, 0, 2).positions, ElementsAre(1.5, -2.0));
}

TEST(QelSpectraReader, AStoredPositionOfMinusTwoIsAFrameWithoutBlock) {
  auto stream = test::streamOf(kBlock);
  QelSpectraReader reader(true, true, true);
  EXPECT_THROW(reader.fillLineSpectrum(stream, 1, 1000), CorruptFrameDataError);
  // The stream has just failed at offset 1000, yet this fill succeeds, and the get call below
  // reports an empty spectrum just as for -1.
  reader.fillLineSpectrum(stream, 2, -2);
  std::vector<double> positions;
  EXPECT_THAT([&] { reader.getLineSpectrum(0, &positions, nullptr, nullptr); },
              ThrowsMessage<CorruptDataError>("Invalid call to getLineSpectrum(), spectrum has no data"));
}

}  // namespace
}  // namespace ovra::io::kova
