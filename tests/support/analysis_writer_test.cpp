/*
 * Writes small hand-built analyses into a scratch folder and checks the stored SQLite tables and
 * binary blocks value by value. The fixture tests fill an analysis, call the writer, then read the
 * databases back through rows and, where blocks matter, the block file through fileBytes, slice
 * and word. Block contents are decompressed before they are compared, so the expectations pin the
 * layout and not the compressor's output. Most of these tests start from the same three-scan
 * analysis, so a change to its peaks changes expected values in several places. The last test
 * writes nothing and checks the shape of a generated sample.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/analysis.h"
#include "support/sample.h"
#include "support/scratch_folder.h"

namespace kova_test {
namespace {

namespace fs = std::filesystem;

// Reads the result of a query as text, NULL as "NULL", cells joined by "|".
std::vector<std::string> rows(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Read-only mode makes a missing database fail here instead of being created empty.
  EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::string> result;
  // A failed prepare leaves statement null; the failure is already recorded, and the guard then
  // gives an empty result.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // SQLite converts numbers to text here, so a real shows as "1.0" and an integer as "1". The
      // expected strings therefore check the stored type as well as the value.
      const auto* text = sqlite3_column_text(statement, i);
      row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    result.push_back(row);
  }
  // The statement must go first: sqlite3_close refuses to close a connection that still has an
  // unfinalized statement.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// Binary mode keeps line-end translation from altering the bytes. A file that cannot be opened
// gives an empty result, which the size checks in the tests then catch.
Bytes fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Copies the half-open range [begin, end). The caller must keep begin <= end <= bytes.size().
Bytes slice(const Bytes& bytes, std::size_t begin, std::size_t end) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

// Reads four bytes, lowest first, and needs at + 4 <= bytes.size(). The top byte is widened to
// unsigned before the shift, because a value of 128 or more moved up by 24 bits does not fit in an
// int.
std::uint32_t word(const Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// GoogleTest builds a new fixture object for each test and runs TearDown even after a failed
// ASSERT, so the folder is removed in that case too.
class AnalysisWriter : public ::testing::Test {
 protected:
  fs::path folder = kova_test::scratchFolder();
  void TearDown() override { fs::remove_all(folder); }

  static Analysis threeScanAnalysis(int compression) {
    Analysis a;
    a.compression = compression;
    a.frames.resize(2);
    // Four peaks that cover the layout cases: a gap before index 4, neighbours 4 and 5, a gap of
    // two bins before 8, an empty scan, and a peak at index 0.
    a.frames[0].scans = {{{4, 10}, {5, 11}, {8, 12}}, {}, {{0, 9}}};
    a.frames[1].msMsType = kDromiMsMsFrame;
    a.frames[1].polarity = "-";
    a.frames[1].pressure = std::nullopt;
    // The second frame gets a row but no block. The block file then holds just the first frame's
    // block, which is why tests can compare that block's size word with the whole file size.
    a.frames[1].storeBlock = false;
    return a;
  }
};

TEST_F(AnalysisWriter, StoresFramesMetadataAndCalibrationRows) {
  writeAnalysis(folder, threeScanAnalysis(kZstdCompression));
  const fs::path mox = folder / "analysis.mox";
  // KovaId is the byte offset of the frame's block: 0 for the first frame, NULL for the one
  // without a block. NumPeaks 4 is the sum 3 + 0 + 1 over the scans.
  EXPECT_EQ(rows(mox,
                 "SELECT Id, Time, Polarity, MsMsType, KovaId, NumScans, NumPeaks, MzCalibration, KovaCalibration, "
                 "AccumulationTime, RampTime, T1, T2, Pressure FROM Frames ORDER BY Id"),
            (std::vector<std::string>{"1|1.0|+|0|0|3|4|1|1|100.0|100.0|25.0|30.0|2.5",
                                      "2|2.0|-|8|NULL|0|0|1|1|100.0|100.0|25.0|30.0|NULL"}));
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"SchemaVersionMajor", "3"},
                                                                                   {"SchemaVersionMinor", "6"},
                                                                                   {"KovaCompressionType", "2"},
                                                                                   {"DigitizerNumSamples", "400000"},
                                                                                   {"PeakListIndexScaleFactor", "1"}})
    EXPECT_EQ(rows(mox, "SELECT Value FROM GlobalMetadata WHERE Key='" + key + "'"), std::vector{value}) << key;
  EXPECT_EQ(rows(mox, "SELECT Id, ModelType, DigitizerTimebase, DigitizerDelay, C0, C1, C2, C3, C4 FROM MzCalibration"),
            std::vector<std::string>{"1|1|0.2|10000.0|300.0|390625.0|0.0005|0.0|0.0"});
  EXPECT_EQ(rows(mox, "SELECT Id, ModelType, C0, C1, C5, C7, C9 FROM KovaCalibration"),
            std::vector<std::string>{"1|2|0.0|900.0|1.0|125.0|250.0"});
  // The key must match letter for letter what the writer stores; any other spelling would find no
  // row.
  EXPECT_EQ(rows(mox,
                 "SELECT Value FROM CalibrationInfo WHERE KeyPolarity='-' AND "
                 "KeyName='MobilitiyPressureCompensationFactor'"),
            std::vector<std::string>{"50.0"});
  // The frame without a pressure gets no property row at all, so only frame 1 comes back.
  EXPECT_EQ(rows(mox,
                 "SELECT p.Frame, Value FROM Properties AS p JOIN PropertyDefinitions AS pd ON p.Property = pd.Id "
                 "WHERE pd.PermanentName='Vacuum_CurrentFunnel'"),
            std::vector<std::string>{"1|2.5"});
}

TEST_F(AnalysisWriter, FrameColumnsFollowTheSchemaVersion) {
  // 3.5 and 3.6 pin the exact version where Pressure appears. For the two time columns the cases
  // only show that they are absent in 1.0 and present in 2.1.
  const struct {
    int major, minor;
    bool times, pressure;
  } cases[] = {{1, 0, false, false}, {2, 1, true, false}, {3, 5, true, false}, {3, 6, true, true}};
  for (const auto& c : cases) {
    Analysis a = threeScanAnalysis(kLzfCompression);
    a.schemaMajor = c.major;
    a.schemaMinor = c.minor;
    // All cases write into the same folder, so the column checks hold only if no Frames table of
    // the previous version survives the call.
    writeAnalysis(folder, a);
    const auto columns = rows(folder / "analysis.mox", "SELECT name FROM pragma_table_info('Frames')");
    auto has = [&](const char* name) { return std::find(columns.begin(), columns.end(), name) != columns.end(); };
    EXPECT_EQ(has("AccumulationTime"), c.times) << c.major << "." << c.minor;
    EXPECT_EQ(has("RampTime"), c.times) << c.major << "." << c.minor;
    EXPECT_EQ(has("Pressure"), c.pressure) << c.major << "." << c.minor;
  }
}

TEST_F(AnalysisWriter, ZstdBlockDecompressesToTheHandSpelledPlanes) {
  writeAnalysis(folder, threeScanAnalysis(kZstdCompression));
  const Bytes bin = fileBytes(folder / "analysis.mox_bin");
  // Stops the test before word and slice would read past the end; the header alone takes 8 bytes,
  // the block size and the scan count.
  ASSERT_GT(bin.size(), 8u);
  EXPECT_EQ(word(bin, 0), bin.size());  // block size counts the header
  EXPECT_EQ(word(bin, 4), 3u);
  // Words 3, 6, 0 | 5, 10, 1, 11, 3, 12 | 1, 9: every value below 256, so planes 1 to 3 are zero.
  Bytes expected = {3, 6, 0, 5, 10, 1, 11, 3, 12, 1, 9};
  // 11 words in four planes make 44 bytes. The resize appends the 33 zeros of the upper three
  // planes.
  expected.resize(4 * 11);
  EXPECT_EQ(decompressZstd(slice(bin, 8, bin.size())), expected);
}

TEST_F(AnalysisWriter, LzfBlockHasOffsetTableAndRunLengthScans) {
  writeAnalysis(folder, threeScanAnalysis(kLzfCompression));
  const Bytes bin = fileBytes(folder / "analysis.mox_bin");
  // The fixed part is 24 bytes: two header words and four offsets, one more than there are scans.
  ASSERT_GE(bin.size(), 24u);
  EXPECT_EQ(word(bin, 0), bin.size());
  EXPECT_EQ(word(bin, 4), 3u);
  // Offsets count from the start of the block, and scan s occupies the bytes from off[s] up to
  // off[s + 1].
  const std::uint32_t off[] = {word(bin, 8), word(bin, 12), word(bin, 16), word(bin, 20)};
  EXPECT_EQ(off[0], 24u);
  EXPECT_EQ(off[2], off[1]);  // the empty scan stores nothing
  EXPECT_EQ(off[3], bin.size());
  // The values are -4, 10, 11, -2, 12: skip bins 0 to 3, store bins 4 and 5, skip 6 and 7, store
  // bin 8.
  const Bytes scan0 = {0xFC, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 11, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 12, 0, 0, 0};
  EXPECT_EQ(decompressLzf(slice(bin, off[0], off[1]), scan0.size()), scan0);
  // A peak at index 0 needs no skip, so the scan is its intensity alone.
  EXPECT_EQ(decompressLzf(slice(bin, off[2], off[3]), 4), (Bytes{9, 0, 0, 0}));
}

// Sets one hook of each kind in a single analysis and checks that each reaches the files as given,
// unrepaired by the writer.
TEST_F(AnalysisWriter, DamageHooksChangeWhatIsStored) {
  Analysis a = threeScanAnalysis(kZstdCompression);
  a.frames[0].damage.headerWord0 = 7;
  // The payload stands in for the encoded peaks but is still compressed, so decompression must
  // return these six bytes.
  a.frames[0].payload = Bytes{1, 2, 3, 4, 5, 6};
  a.frames.emplace_back().scans = {{{1, 1}}};
  // The third frame's block is cut to 10 bytes. As frame 2 stores none, the first block ends 10
  // bytes before the end of the file, which gives firstEnd below.
  a.frames.back().damage.truncateTo = 10;
  a.metadata["PeakListIndexScaleFactor"] = std::nullopt;
  a.omittedMetadata = {"DigitizerNumSamples"};
  a.cellOverrides.push_back({"Frames", "Id = 2", "Polarity", std::string("+ ")});
  a.extraSql.push_back("INSERT INTO GlobalMetadata VALUES ('SchemaVersionMinor', '6')");
  writeAnalysis(folder, a);
  const Bytes bin = fileBytes(folder / "analysis.mox_bin");
  const std::size_t firstEnd = bin.size() - 10;
  EXPECT_EQ(word(bin, 0), 7u);
  EXPECT_EQ(decompressZstd(slice(bin, 8, firstEnd)), (Bytes{1, 2, 3, 4, 5, 6}));
  const fs::path mox = folder / "analysis.mox";
  EXPECT_EQ(rows(mox, "SELECT KovaId FROM Frames WHERE Id = 3"), std::vector{std::to_string(firstEnd)});
  EXPECT_EQ(rows(mox, "SELECT Value FROM GlobalMetadata WHERE Key='PeakListIndexScaleFactor'"),
            std::vector<std::string>{"NULL"});
  // An omitted key has no row, unlike the key above, whose row exists with a NULL value.
  EXPECT_TRUE(rows(mox, "SELECT Value FROM GlobalMetadata WHERE Key='DigitizerNumSamples'").empty());
  EXPECT_EQ(rows(mox, "SELECT Polarity FROM Frames WHERE Id = 2"), std::vector<std::string>{"+ "});
  EXPECT_EQ(rows(mox, "SELECT COUNT(*) FROM GlobalMetadata WHERE Key='SchemaVersionMinor'"),
            std::vector<std::string>{"2"});
}

TEST_F(AnalysisWriter, QelBlockHoldsLineAndProfileParts) {
  QelAnalysis q;
  QelFrame& frame = q.frames.emplace_back();
  frame.positions = {100.5, 200.25};
  frame.intensities = {1.0f, 2.0f};
  frame.widths = {0.5f, 0.25f};
  frame.profile = {0x0201, 7};
  writeQelAnalysis(folder, q);
  const Bytes bin = fileBytes(folder / "analysis.qel_bin");
  const std::uint32_t total = word(bin, 0);
  // The second header word is the compressed length of the line part, so the profile part starts
  // at 8 + line and runs to the end of the block.
  const std::uint32_t line = word(bin, 4);
  EXPECT_EQ(total, bin.size());
  // Each array is stored whole before the next: two 8-byte doubles, then two floats of intensity
  // and two of width, 32 bytes in all.
  const Bytes expectedLine = {0, 0, 0,   0,  0, 32, 89,  64, 0, 0, 0, 0, 0, 8, 105, 64,  // 100.5, 200.25
                              0, 0, 128, 63, 0, 0,  0,   64,                             // 1.0f, 2.0f
                              0, 0, 0,   63, 0, 0,  128, 62};                            // 0.5f, 0.25f
  EXPECT_EQ(decompressZstd(slice(bin, 8, 8 + line)), expectedLine);
  // The profile is stored as byte planes of 32-bit words: low bytes 1 and 7, second bytes 2 and 0,
  // then four zeros.
  EXPECT_EQ(decompressZstd(slice(bin, 8 + line, total)), (Bytes{1, 7, 2, 0, 0, 0, 0, 0}));
  const fs::path qel = folder / "analysis.qel";
  EXPECT_EQ(rows(qel, "SELECT KovaId, NumPeaks FROM Frames"), std::vector<std::string>{"0|2"});
  // ORDER BY Key puts KovaCompressionType last, so the 3 belongs to it and the three ones to the
  // Has flags.
  EXPECT_EQ(rows(qel,
                 "SELECT Value FROM GlobalMetadata WHERE Key IN ('KovaCompressionType', 'HasLineSpectra', "
                 "'HasLineSpectraPeakWidth', 'HasProfileSpectra') ORDER BY Key"),
            (std::vector<std::string>{"1", "1", "1", "3"}));
}

TEST_F(AnalysisWriter, RecalibrationStatesGoToTheirOwnDatabase) {
  Recalibration r;
  RecalibrationState state;
  state.id = 4;
  state.hasFrameCalibrators = true;
  MzCalibration& calibration = state.frameCalibrations.emplace_back();
  calibration.id = 9;
  calibration.c = {1, 2, 3};
  mapAllFrames(state, 2, 9);
  // push_back copies the state, so it must be complete by now; the same holds for r when it is
  // assigned to the analysis.
  r.states.push_back(state);
  Analysis a = threeScanAnalysis(kZstdCompression);
  a.recalibration = r;
  writeAnalysis(folder, a);
  const fs::path db = folder / "calibration.sqlite";
  EXPECT_EQ(rows(db, "SELECT Value FROM GlobalMetadata WHERE Key='SchemaType'"),
            std::vector<std::string>{"CALIBRATION_SQLITE"});
  EXPECT_EQ(rows(db,
                 "SELECT Id, Key, HasFrameCalibrators, PositiveReferenceCalibratorId, "
                 "NegativeReferenceCalibratorId FROM CalibrationState"),
            std::vector<std::string>{"4|00000000-0000-0000-0000-000000000001|1|1|NULL"});
  // The call mapAllFrames(state, 2, 9) is expected to map frames 1 and 2 to id 9, here and in the
  // mobility mapping below.
  EXPECT_EQ(rows(db, "SELECT FrameId, FrameMzCalibrationId FROM FrameMzCalibrationMapping ORDER BY FrameId"),
            (std::vector<std::string>{"1|9", "2|9"}));
  EXPECT_EQ(rows(db, "SELECT FrameId, KovaCalibrationId FROM KovaCalibrationMapping ORDER BY FrameId"),
            (std::vector<std::string>{"1|9", "2|9"}));
  EXPECT_EQ(rows(db, "SELECT Id, ModelType, CalibrationState, C0, C2 FROM FrameMzCalibration"),
            std::vector<std::string>{"9|1|4|1.0|3.0"});
  EXPECT_EQ(rows(db, "SELECT DigitizerTimebase, DigitizerDelay FROM DigitizerConstants WHERE CalibrationState=4"),
            std::vector<std::string>{"0.2|10000.0"});
}

TEST(Sample, HasTheRequestedShape) {
  SampleParameters p;
  p.cycles = 2;
  p.ms1Peaks = 5000;
  p.numScans = 200;
  p.peaksPerPrecursor = 40;
  p.precursorScans = 10;
  const Analysis a = makeSample(p);
  // Nine frames per cycle are one MS1 frame and eight MS/MS frames. Each MS/MS frame has 10
  // windows, and 80 windows over 40 precursors means that each precursor is measured twice.
  ASSERT_EQ(a.frames.size(), 2u * 9u);
  EXPECT_EQ(a.precursors.size(), 2u * 40u);
  EXPECT_EQ(a.msMsWindows.size(), 2u * 8u * 10u);
  for (const Frame& f : a.frames) {
    ASSERT_EQ(f.scans.size(), p.numScans);
    std::size_t peaks = 0;
    for (const Scan& scan : f.scans) {
      peaks += scan.size();
      for (std::size_t i = 0; i < scan.size(); ++i) {
        ASSERT_LT(scan[i].index, p.digitizerNumSamples);
        // The encoders reject scans whose indices do not increase strictly.
        if (i > 0) {
          ASSERT_LT(scan[i - 1].index, scan[i].index);
        }
      }
    }
    // The count must be exact, which shows that colliding peaks were moved and not merged.
    EXPECT_EQ(peaks, f.msMsType == kMs1Frame ? p.ms1Peaks : p.precursorsPerFrame * p.peaksPerPrecursor);
  }
  std::map<std::int64_t, int> framesOfPrecursor;
  for (const MsMsWindow& w : a.msMsWindows) {
    ++framesOfPrecursor[w.precursor];
    // The full width is reached because a slot has 200 / 10 = 20 scans, more than the 10 asked
    // for.
    EXPECT_EQ(w.scanNumEnd - w.scanNumBegin, p.precursorScans);
    EXPECT_LE(w.scanNumEnd, p.numScans);
  }
  for (const auto& [precursor, count] : framesOfPrecursor) EXPECT_EQ(count, 2) << precursor;
  EXPECT_NE(a.frames[0].t1, a.frames[9].t1);  // temperatures drift between cycles
}

}  // namespace
}  // namespace kova_test
