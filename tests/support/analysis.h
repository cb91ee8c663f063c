#pragma once

// Writes analysis folders for tests, examples, benchmarks and fuzzers.
//
// Describe an analysis, then write it with one call:
//
//   kova_test::Analysis analysis;                       // schema 3.6, per-frame zstd
//   analysis.frames.emplace_back().scans = {{{10, 5}}, {}, {{3, 1}, {9, 2}}};  // 3 scans of (index, intensity)
//   kova_test::writeAnalysis(folder, analysis);         // analysis.mox and analysis.mox_bin
//
// Every field has a default an instrument could have written: frames get ids
// 1, 2, ... in list order and times one second apart when left at 0, one
// quadratic time-of-flight m/z calibration and one mobility calibration are
// stored and referenced by every frame, and GlobalMetadata holds every key the
// readers look for (see defaultMetadata). `compression` chooses the per-scan
// LZF layout (1) or the per-frame zstd layout (2).
//
// The spectrum-only format is written from a QelAnalysis by writeQelAnalysis;
// recalibration states go into "calibration.sqlite" through the optional
// `recalibration` member of either description, or writeRecalibration.
//
// Damage, for bad-input tests and fuzz seeds, is described next to what it
// damages: BlockDamage on a frame (header words, a whole block, truncation),
// payload overrides on a frame (bytes to compress in place of the encoded
// scans), Tables::cellOverrides and Tables::extraSql (run after all tables are
// written), Tables::metadata (a value of nullopt stores NULL) and
// Tables::omittedMetadata, and Analysis::truncateBinaryTo for the whole file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/sqlite_file.h"

namespace kova_test {

inline constexpr int kMs1Frame = 0;
inline constexpr int kDromiMsMsFrame = 8;
inline constexpr int kLzfCompression = 1;
inline constexpr int kZstdCompression = 2;
inline constexpr int kSpectrumOnlyCompression = 3;

// A row of MzCalibration (analysis database) or of RefMzCalibration and
// FrameMzCalibration (recalibration database, where the digitizer and
// temperature columns live elsewhere or only in the reference table).
// `c` holds C0, C1, ...: model 1 is time of flight with C0 time offset, C1 (the
// linear term is 1e12 / C1), C2 quadratic term and, for the second family, C3
// cubic term and C4 mass shift.
struct MzCalibration {
  std::int64_t id = 1;
  int modelType = 1;
  double digitizerTimebase = 0.2;
  double digitizerDelay = 10000.0;
  double t1 = 25.0;
  double t2 = 30.0;
  double dC1 = 0.0;
  double dC2 = 0.0;
  std::vector<double> c = {300.0, 390625.0, 5e-4, 0.0, 0.0};
};

// A row of KovaCalibration: C0 ramp delay (scans), C1 ramp length (scans), C2
// start voltage, C3 end voltage, C4 transit time, C5 degree (1), C6 c0, C7 c1,
// C8 vmin, C9 vmax; 1/K0 = 1 / (c0 + c1 / v).
struct MobilityCalibration {
  std::int64_t id = 1;
  int modelType = 2;
  std::vector<double> c = {0, 900, 200.0, 75.0, 4.0, 1, 0.0, 125.0, 50.0, 250.0};
};

struct CalibrationInfo {
  std::string polarity = "+";
  std::string key;
  Cell value;
};

// Reference pressure 2.5 with 50 % per unit of pressure for both polarities.
std::vector<CalibrationInfo> defaultCalibrationInfo();

struct CellOverride {
  std::string table;
  std::string where;  // SQL condition selecting the rows, e.g. "Id = 3"
  std::string column;
  Cell value;
};

// What both formats store in their analysis database besides frames.
struct Tables {
  int schemaMajor = 3;
  int schemaMinor = 6;
  std::uint32_t digitizerNumSamples = 400000;
  int peakListIndexScaleFactor = 1;
  std::map<std::string, std::optional<std::string>> metadata;  // added to, or replacing, the defaults
  std::vector<std::string> omittedMetadata;
  std::vector<MzCalibration> mzCalibrations = {MzCalibration{}};
  std::vector<CalibrationInfo> calibrationInfo = defaultCalibrationInfo();
  std::vector<CellOverride> cellOverrides;
  std::vector<std::string> extraSql;
};

// Damage to the block of one frame, applied after it is encoded.
struct BlockDamage {
  std::optional<std::uint32_t> headerWord0;  // block size (zstd and spectrum-only) or the LZF first word
  std::optional<std::uint32_t> headerWord1;  // scan count, or the line part size of a spectrum
  std::optional<Bytes> block;                // the whole block as written
  std::optional<std::size_t> truncateTo;     // bytes of the block kept
};

struct Frame {
  std::int64_t id = 0;  // 0: the position in the list plus one
  double time = 0.0;    // 0: the id in seconds
  int msMsType = kMs1Frame;
  std::optional<std::string> polarity = "+";
  std::vector<Scan> scans;
  std::optional<std::uint32_t> numScans;  // stored NumScans; default the number of scans
  double accumulationTime = 100.0;
  double rampTime = 100.0;
  double t1 = 25.0;
  double t2 = 30.0;
  std::optional<double> pressure = 2.5;  // Pressure column (schema 3.6 on) and the funnel-vacuum property
  std::optional<std::int64_t> mzCalibration = 1;
  std::optional<std::int64_t> kovaCalibration = 1;
  bool storeBlock = true;              // false: KovaId NULL and no block
  std::optional<std::int64_t> kovaId;  // stored KovaId in place of the real position
  // Bytes compressed in place of the encoded scans: the whole decompressed
  // frame (zstd), or the run-length stream of single scans (LZF).
  std::optional<Bytes> payload;
  std::map<std::uint32_t, Bytes> scanPayloads;
  std::map<std::uint32_t, Bytes> compressedScans;  // LZF: stored bytes of a scan, not compressed again
  BlockDamage damage;
};

struct Precursor {
  std::int64_t id = 0;
  std::int64_t parent = 0;
  double largestPeakMz = 500.0;
  double averageMz = 500.2;
  std::optional<double> monoisotopicMz = 499.8;
  std::optional<int> charge = 2;
  double scanNumber = 450.0;
  double intensity = 1000.0;
};

// A row of DromiFrameMsMsInfo: one MS/MS frame in which a precursor was fragmented.
struct MsMsWindow {
  std::int64_t frame = 0;
  std::int64_t precursor = 0;
  std::uint32_t scanNumBegin = 0;
  std::uint32_t scanNumEnd = 0;
  double isolationMz = 500.0;
  double isolationWidth = 2.0;
  double collisionEnergy = 30.0;
};

struct RecalibrationState {
  std::int64_t id = 1;
  std::string key = "00000000-0000-0000-0000-000000000001";
  std::optional<std::string> source = "recalibration";
  bool hasFrameCalibrators = false;
  std::optional<std::int64_t> positiveReferenceCalibratorId = 1;
  std::optional<std::int64_t> negativeReferenceCalibratorId;
  std::vector<MzCalibration> referenceCalibrations = {MzCalibration{}};  // digitizer fields unused
  std::vector<MzCalibration> frameCalibrations;                          // only id, modelType and c are stored
  std::map<std::int64_t, std::int64_t> frameCalibrationOfFrame;
  std::vector<MobilityCalibration> mobilityCalibrations = {MobilityCalibration{}};
  std::map<std::int64_t, std::int64_t> mobilityCalibrationOfFrame;
  std::optional<std::pair<double, double>> digitizerConstants = std::pair{0.2, 10000.0};  // timebase, delay
  std::vector<CalibrationInfo> calibrationInfo = defaultCalibrationInfo();
};

struct Recalibration {
  std::map<std::string, std::optional<std::string>> metadata = {
      {"SchemaType", "CALIBRATION_SQLITE"}, {"SchemaVersionMajor", "1"}, {"SchemaVersionMinor", "0"}};
  std::vector<RecalibrationState> states;
  std::vector<std::string> extraSql;
};

// Maps every frame id 1 to frameCount to mobility calibration `id` (and, with
// frame calibrators, to m/z calibration `id`), which makes a state complete.
void mapAllFrames(RecalibrationState& state, std::int64_t frameCount, std::int64_t id = 1);

struct Analysis : Tables {
  int compression = kZstdCompression;
  int zstdLevel = 3;
  std::vector<Frame> frames;
  std::vector<MobilityCalibration> mobilityCalibrations = {MobilityCalibration{}};
  bool precursorTables = true;
  std::vector<Precursor> precursors;
  std::vector<MsMsWindow> msMsWindows;
  std::optional<Recalibration> recalibration;
  std::optional<std::uint64_t> truncateBinaryTo;
};

struct QelFrame {
  std::int64_t id = 0;
  double time = 0.0;
  int msMsType = kMs1Frame;
  std::optional<std::string> polarity = "+";
  double t1 = 25.0;
  double t2 = 30.0;
  std::optional<std::int64_t> mzCalibration = 1;
  std::vector<double> positions;
  std::vector<float> intensities;
  std::vector<float> widths;
  std::vector<std::uint32_t> profile;
  std::optional<std::int64_t> numPeaks;  // stored NumPeaks; default the number of positions
  bool storeBlock = true;
  std::optional<std::int64_t> kovaId;
  std::optional<Bytes> linePayload;     // decompressed line part in place of the arrays
  std::optional<Bytes> profilePayload;  // decompressed profile part in place of the planes
  BlockDamage damage;
};

struct QelAnalysis : Tables {
  bool hasLineSpectra = true;
  bool hasPeakWidths = true;
  bool hasProfileSpectra = true;
  int zstdLevel = 3;
  std::vector<QelFrame> frames;
  std::optional<Recalibration> recalibration;
  std::optional<std::uint64_t> truncateBinaryTo;
};

// The GlobalMetadata an acquisition would store, before overrides.
std::map<std::string, std::optional<std::string>> defaultMetadata(const Analysis& analysis);
std::map<std::string, std::optional<std::string>> defaultMetadata(const QelAnalysis& analysis);

// Create the folder if needed and replace the files of the format.
void writeAnalysis(const std::filesystem::path& folder, const Analysis& analysis);
void writeQelAnalysis(const std::filesystem::path& folder, const QelAnalysis& analysis);
void writeRecalibration(const std::filesystem::path& folder, const Recalibration& recalibration);

// Encoded blocks, as writeAnalysis stores them, for tests that check bytes.
Bytes encodeFrameBlock(const Frame& frame, int compression, int zstdLevel);
Bytes encodeQelBlock(const QelFrame& frame, const QelAnalysis& analysis);

}  // namespace kova_test
