/*
 * Runs MoxReader against analysis folders written by the fixture. A test describes an analysis,
 * calls write, then open, and compares what the reader returns or throws with the description.
 * Both binary layouts are covered, compression by scan and by frame, along with the settings that
 * the constructor refuses, the calibrations, the copy information and the typed access to global
 * metadata. write has to precede open, as the reader is built on what the folder holds.
 */
#include "kova-data-reader/mox_reader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/optional/optional_io.hpp>

#include "analysis_fixture.h"
#include "foundation/diagnostics/data_errors.h"
#include "kova-data-reader/detail/decode_scan_range.h"
#include "kova-data-reader/metadata.h"

namespace ovra::io::kova {
namespace {

using kova_test::Peak;
using kova_test::Scan;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// An empty scan between two filled ones shows that scan ends are reported even without peaks.
// 399999 is the highest index below the bound of 400000 that the reader reports for this analysis.
const std::vector<Scan> kFrame1 = {{{10, 5}, {12, 7}}, {}, {{399999, 3}}};
const std::vector<Scan> kFrame2 = {{}, {{0, 1}}};

kova_test::Analysis twoFrames(int compression) {
  kova_test::Analysis analysis;
  analysis.compression = compression;
  analysis.frames.emplace_back().scans = kFrame1;
  analysis.frames.emplace_back().scans = kFrame2;
  return analysis;
}

// The scans [begin, end) of a frame as stored, without normalisation.
std::vector<Scan> readScans(MoxReader& reader, std::int64_t frameId, std::uint32_t begin, std::uint32_t end) {
  // The list starts with one open scan. Peaks go into the last entry, and each end-of-scan call
  // opens another, so three scans leave four entries.
  std::vector<Scan> scans(1);
  decodeScanRange(
      reader, frameId, begin, end,
      [&](std::uint32_t index, std::uint32_t intensity) {
        scans.back().push_back({index, intensity});
      },
      [&](std::uint32_t) { scans.emplace_back(); }, NormalizationType::None);
  // Removes the entry opened after the last scan. For an empty range such as [1, 1) no scan end is
  // reported, and this removes the initial entry, leaving an empty list.
  scans.pop_back();
  return scans;
}

// Maps each file name to the complete bytes, so that a comparison notices added and missing files
// as well as changed contents. Subfolders are not descended into.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    contents[entry.path().filename().string()] = {std::istreambuf_iterator<char>(file), {}};
  }
  return contents;
}

class MoxReaderTest : public test::AnalysisFixture {
 protected:
  // Without arguments the reader gets no approximation and no pressure compensation, which makes
  // its results directly comparable with the stored values.
  MoxReader open(std::optional<FastIndexToMzApproximation> approximation = std::nullopt,
                 PressureCompensationStrategy strategy = PressureCompensationStrategy::None) {
    return MoxReader(folder_.string(), std::nullopt, approximation, strategy);
  }
};

TEST_F(MoxReaderTest, ReadsTheScansOfBothLayoutsWithoutChangingTheFolder) {
  for (const int compression : {kova_test::kLzfCompression, kova_test::kZstdCompression}) {
    // Names the layout in failure messages, since both run through the same assertions.
    SCOPED_TRACE(compression);
    write(twoFrames(compression));
    const auto before = folderContents(folder_);
    {
      // The inner block destroys the reader before the folder is compared again, so the check also
      // covers whatever happens on closing.
      auto reader = open();
      EXPECT_EQ(reader.compressionType(), compression);
      EXPECT_EQ(reader.maxIndex(), 400000u);
      EXPECT_EQ(readScans(reader, 1, 0, 3), kFrame1);
      EXPECT_EQ(readScans(reader, 2, 0, 2), kFrame2);
      // A range that starts at scan 2 must return that scan alone, without the peaks of the scans
      // before it.
      EXPECT_EQ(readScans(reader, 1, 2, 3), std::vector<Scan>{kFrame1[2]});
      EXPECT_EQ(readScans(reader, 1, 1, 1), std::vector<Scan>{});
    }
    EXPECT_EQ(folderContents(folder_), before);
  }
}

// The default depends on the schema version in the analysis: none for 1.0, duty cycle for 2.9, and
// accumulation time for both 3.5 and 3.6.
TEST_F(MoxReaderTest, DefaultNormalizationFollowsTheSchema) {
  const struct {
    int major, minor;
    NormalizationType expected;
  } cases[] = {
      {1, 0, NormalizationType::None},
      {2, 9, NormalizationType::DutyCycle},
      {3, 5, NormalizationType::AccuTime100ms},
      {3, 6, NormalizationType::AccuTime100ms},
  };
  for (const auto& c : cases) {
    auto analysis = twoFrames(kova_test::kZstdCompression);
    analysis.schemaMajor = c.major;
    analysis.schemaMinor = c.minor;
    write(analysis);
    EXPECT_EQ(open().getDefaultNormalizationType(), c.expected) << c.major << "." << c.minor;
  }
}

// Each case sets some global metadata and expects the constructor to throw with exactly this
// message. A nullopt value stands for a key whose value is NULL, which is reported differently
// from a row that is absent. The index bound is the scale factor times the number of samples and
// has to be positive and fit into 32 bits: 2 * 2147483648 is 2^32, one too many.
TEST_F(MoxReaderTest, RefusesUnusableSettings) {
  const std::string compressionQuery = "SELECT Value FROM GlobalMetadata WHERE Key='KovaCompressionType'";
  const char* unreasonable = "Unreasonable digitizer timing settings in global metadata.";
  const struct {
    std::map<std::string, std::optional<std::string>> metadata;
    std::string message;
  } cases[] = {
      {{{"KovaCompressionType", std::nullopt}}, "Query result unexpectedly NULL: " + compressionQuery},
      {{{"KovaCompressionType", "4"}}, "KovaCompressionType 4 not supported."},
      {{{"KovaCompressionType", "3"}},
       "Query result unexpectedly empty: SELECT Value FROM GlobalMetadata "
       "WHERE "
       "Key='HasLineSpectra'"},
      {{{"KovaCompressionType", "3"},
        {"HasLineSpectra", "1"},
        {"HasLineSpectraPeakWidth", "1"},
        {"HasProfileSpectra", "1"}},
       "KovaCompressionType 3 not supported."},
      {{{"PeakListIndexScaleFactor", "0"}}, unreasonable},
      {{{"PeakListIndexScaleFactor", "-1"}}, unreasonable},
      {{{"PeakListIndexScaleFactor", "2"}, {"DigitizerNumSamples", "2147483648"}}, unreasonable},
      // 3 * 2^31 wraps to 2^31 in 32 bits, a bound that would drop most peaks.
      {{{"PeakListIndexScaleFactor", "3"}, {"DigitizerNumSamples", "2147483648"}}, unreasonable},
      {{{"DigitizerNumSamples", "0"}}, unreasonable},
      {{{"DigitizerNumSamples", std::nullopt}}, "Global metadatum DigitizerNumSamples not set but required."},
      {{{"PeakListIndexScaleFactor", "1.5"}},
       "Global metadatum PeakListIndexScaleFactor not interpretable as desired "
       "type."},
  };
  for (const auto& c : cases) {
    auto analysis = twoFrames(kova_test::kZstdCompression);
    analysis.metadata = c.metadata;
    write(analysis);
    // The exceptions may be of a type derived from std::runtime_error; the full text is what tells
    // the cases apart.
    EXPECT_THAT([&] { open(); }, ThrowsMessage<std::runtime_error>(StrEq(c.message))) << c.message;
  }
}

// Counterpart to the refused products. The text -1 is read as an unsigned number and wraps to
// 4294967295, the largest 32-bit value, which a factor of 1 leaves unchanged. 4 * 1073741823 =
// 4294967292 also just fits.
TEST_F(MoxReaderTest, LargestIndexBoundIsAccepted) {
  auto analysis = twoFrames(kova_test::kLzfCompression);
  analysis.metadata = {{"PeakListIndexScaleFactor", "1"}, {"DigitizerNumSamples", "-1"}};
  write(analysis);
  EXPECT_EQ(open().maxIndex(), 4294967295u);
  analysis.metadata = {{"PeakListIndexScaleFactor", "4"}, {"DigitizerNumSamples", "1073741823"}};
  write(analysis);
  EXPECT_EQ(open().maxIndex(), 4294967292u);
}

// Each layout has its own way to fetch binary data, and calling the one of the other layout throws
// instead of misreading the file. The hint call exists for both and checks its range in both:
// begin equal to end is allowed, begin above end is not.
TEST_F(MoxReaderTest, BinaryOperationsOfTheOtherLayoutAreRefused) {
  write(twoFrames(kova_test::kZstdCompression));
  auto zstd = open();
  EXPECT_THAT([&] { zstd.getScanBlob(1, 0); },
              ThrowsMessage<std::runtime_error>(StrEq("Unexpected call to getScanBlob for analysis with "
                                                      "frame compression")));
  EXPECT_NO_THROW(zstd.hintWillReadScanRange(1, 2, 2));
  EXPECT_THAT([&] { zstd.hintWillReadScanRange(1, 3, 2); },
              ThrowsMessage<std::invalid_argument>(StrEq("Invalid scan-number range [3, 2) requested for frame "
                                                         "1: end must be >= begin.")));

  // Rewrites the same folder in the other layout; the reader opened before is not used from here
  // on.
  write(twoFrames(kova_test::kLzfCompression));
  auto lzf = open();
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  EXPECT_THAT([&] { lzf.getDecompressedScanData(1, 0, begin, end); },
              ThrowsMessage<std::runtime_error>(StrEq("Unexpected call to getDecompressedScanData for "
                                                      "analysis with scan compression")));
  EXPECT_THAT([&] { lzf.hintWillReadScanRange(2, 5, 0); },
              ThrowsMessage<std::invalid_argument>(StrEq("Invalid scan-number range [5, 0) requested for frame "
                                                         "2: end must be >= begin.")));
  // The analysis has only the frames 1 and 2.
  EXPECT_THAT([&] { lzf.getFrameInfo(3); },
              ThrowsMessage<CorruptFrameDataError>(StrEq("CorruptFrameDataError for FrameId=3: Frame doesn't exist")));
}

TEST_F(MoxReaderTest, CalibrationsComeFromTheProvider) {
  auto analysis = twoFrames(kova_test::kZstdCompression);
  analysis.mzCalibrations.push_back(kova_test::MzCalibration{.id = 2, .c = {300.0, 390625.0, 6e-4, 0.0, 0.0}});
  // Frame ids start at 1, so frames[1] is frame 2. Giving it another calibration than frame 1
  // reveals a reader that uses one calibration for all frames.
  analysis.frames[1].mzCalibration = 2;
  write(analysis);

  const auto plain = open();
  // Both readers are open on the same folder, one exact and one with a permitted error of 1e-6 in
  // m/z.
  const auto approximated = open(FastIndexToMzApproximation{1e-6});
  for (const std::int64_t frame : {1, 2}) {
    const auto own = plain.getInstrumentMzTrafo(frame);
    const auto trafo = plain.getMzTrafo(frame, false);
    const auto table = approximated.getMzTrafo(frame, false);
    // The indexes include a fractional one and both ends of the range, 0 and 399999, where an
    // interpolation table is most easily off by one.
    for (const double index : {0.0, 5000.5, 123456.0, 399999.0}) {
      // Without approximation or recalibration the two transformations have to agree exactly; the
      // table only has to stay within its stated error.
      EXPECT_EQ(trafo->DIndexToMass(index), own->DIndexToMass(index));
      EXPECT_NEAR(table->DIndexToMass(index), own->DIndexToMass(index), 1e-6);
    }
  }
  EXPECT_FALSE(plain.hasRecalibratedState());
  EXPECT_EQ(plain.getCalibrationStateUUID(), std::nullopt);
  ASSERT_NE(plain.getMobTrafo(1), nullptr);
  EXPECT_DOUBLE_EQ(plain.getMobTrafo(1)->voltageToOneOverK0(100.0), 0.8);
}

// The copy information has to repeat every argument given to the constructor, otherwise a reader
// opened from it would behave differently. Values other than the defaults are used so that a
// forgotten argument shows.
TEST_F(MoxReaderTest, CopyInformationReopensTheSameAnalysis) {
  write(twoFrames(kova_test::kZstdCompression));
  const auto reader = open(FastIndexToMzApproximation{1e-6}, PressureCompensationStrategy::PerFrame);
  const CopyInformation& copy = reader.copyInformation();
  EXPECT_EQ(copy.folder, folder_.wstring());
  EXPECT_EQ(copy.selector, std::nullopt);
  ASSERT_TRUE(copy.approximation);
  EXPECT_EQ(copy.approximation->maxMzAbsErr, 1e-6);
  EXPECT_EQ(copy.strategy, PressureCompensationStrategy::PerFrame);
  EXPECT_TRUE(copy.isMox);
}

// Follows one value through the three kinds of access. The plain getter returns the stored text,
// so +3 keeps its sign; the typed one converts it and gives 3. A NULL value and a missing key both
// come back as none, while the required variants throw. The key with quotes would match every row
// if it were pasted into the query text.
TEST_F(MoxReaderTest, GlobalMetadataThroughTheReader) {
  auto analysis = twoFrames(kova_test::kZstdCompression);
  analysis.metadata = {{"Width", "0.25"}, {"Type", "+3"}, {"Nothing", std::nullopt}};
  write(analysis);
  const auto reader = open();
  EXPECT_EQ(reader.getGlobalMetadatum("Type"), std::string("+3"));
  EXPECT_EQ(reader.getGlobalMetadatum("Nothing"), boost::none);
  EXPECT_EQ(getGlobalMetadatum<double>(reader, "Width"), 0.25);
  EXPECT_EQ(getGlobalMetadatum<int>(reader, "Type"), 3);
  EXPECT_EQ(getGlobalMetadatum<int>(reader, "Missing"), boost::none);
  EXPECT_EQ(getGlobalMetadatumRequired<unsigned int>(reader, "DigitizerNumSamples"), 400000u);
  // A key is a value, never SQL.
  EXPECT_EQ(reader.getGlobalMetadatum("x' OR '1'='1"), boost::none);
  // 0.25 can be read as double but not as int, and this fails rather than being cut to 0.
  EXPECT_THAT([&] { getGlobalMetadatumRequired<int>(reader, "Width"); },
              ThrowsMessage<CorruptDataError>(StrEq("Global metadatum Width not interpretable as desired type.")));
  EXPECT_THAT([&] { reader.getGlobalMetadatumRequiredString("Nothing"); },
              ThrowsMessage<CorruptDataError>(StrEq("Global metadatum Nothing not set but required.")));
}

}  // namespace
}  // namespace ovra::io::kova
