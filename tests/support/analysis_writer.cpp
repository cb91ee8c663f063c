/*
 * Turns in-memory descriptions into an SQLite database and, for the two analysis formats, a binary
 * file of frame blocks beside it. A frame's block is encoded, damaged if asked, and appended; the
 * position of that append then goes into the frame's row as KovaId, so the block is written before
 * the row. Each writer puts its SQL in one transaction, with overrides and extra statements last,
 * and the binary file is closed and cut after the commit. Peak totals come from the description,
 * not from the encoded bytes, so payload overrides and damage leave them unchanged. Recalibration
 * states share the tables of a separate database and are told apart by a state id.
 */
#include <algorithm>
#include <bit>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "support/analysis.h"

namespace kova_test {
namespace {

using Metadata = std::map<std::string, std::optional<std::string>>;

// Two 32-bit words stand in front of each encoded block. The size stored in the first word counts
// these 8 bytes too, so a block without data has size 8.
constexpr std::size_t kHeaderBytes = 8;
// Lower limit for the C columns of the m/z tables: C0 to C4 exist even when the rows hold fewer
// coefficients or there are no rows.
constexpr std::size_t kMinMzCoefficients = 5;
constexpr std::size_t kMobilityCoefficients = 10;
// Links the PropertyDefinitions row to the Properties rows written per frame, which have to carry
// the same number.
constexpr std::int64_t kFunnelPressureProperty = 1;
// Both key strings are stored in CalibrationInfo letter for letter as spelled here, so changing a
// letter changes the key a reader has to ask for.
constexpr char kPressureKey[] = "MobilitiyReferencePressure";
constexpr char kPressureFactorKey[] = "MobilitiyPressureCompensationFactor";

// The text starts with a comma so that it can follow a fixed column list: a count of 2 gives ", C0
// REAL, C1 REAL", and 0 gives an empty string.
std::string coefficientColumns(std::size_t count) {
  std::string sql;
  for (std::size_t i = 0; i < count; ++i) sql += ", C" + std::to_string(i) + " REAL";
  return sql;
}

// The longest row sets the width of the table. With `least` 5, rows of 3 and 7 coefficients give
// 7, and an empty list gives 5.
template <typename Row>
std::size_t coefficientCount(const std::vector<Row>& rows, std::size_t least) {
  std::size_t count = least;
  for (const Row& row : rows) count = std::max(count, row.c.size());
  return count;
}

// Must be called with the count that was given to coefficientColumns for the same table, otherwise
// the insert names columns that don't exist or leaves some out.
std::vector<std::string> withCoefficients(std::vector<std::string> columns, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) columns.push_back("C" + std::to_string(i));
  return columns;
}

// Adds just the coefficients the row has. Callers resize the cells to the column count afterwards,
// because a row may be shorter than the widest one.
void appendCoefficients(std::vector<Cell>& cells, const std::vector<double>& c) {
  for (double value : c) cells.emplace_back(value);
}

Metadata commonMetadata(const Tables& tables, int compression) {
  return {
      {"SchemaType", "KOVA"},
      {"SchemaVersionMajor", std::to_string(tables.schemaMajor)},
      {"SchemaVersionMinor", std::to_string(tables.schemaMinor)},
      {"KovaCompressionType", std::to_string(compression)},
      {"DigitizerNumSamples", std::to_string(tables.digitizerNumSamples)},
      {"PeakListIndexScaleFactor", std::to_string(tables.peakListIndexScaleFactor)},
      {"PeakWidthEstimateType", "1"},
      {"PeakWidthEstimateValue", "0.00005"},
      {"MzAcqRangeLower", "50"},
      {"MzAcqRangeUpper", "3000"},
      {"OneOverK0AcqRangeLower", "0.6"},
      {"OneOverK0AcqRangeUpper", "1.6"},
  };
}

// `metadata` is taken by value because it is edited here. Overrides are applied before omissions,
// so a key named in both ends up without a row. An override of nullopt keeps the row with a NULL
// value, which a reader can tell from a missing key.
void writeMetadata(SqliteFile& db, const Tables& tables, Metadata metadata) {
  for (const auto& [key, value] : tables.metadata) metadata[key] = value;
  for (const auto& key : tables.omittedMetadata) metadata.erase(key);
  db.exec("CREATE TABLE GlobalMetadata (Key TEXT, Value TEXT)");
  for (const auto& [key, value] : metadata) db.insert("GlobalMetadata", {"Key", "Value"}, {key, optionalCell(value)});
}

void writeMzCalibrations(SqliteFile& db, const std::vector<MzCalibration>& rows) {
  const std::size_t count = coefficientCount(rows, kMinMzCoefficients);
  db.exec(
      "CREATE TABLE MzCalibration (Id INTEGER PRIMARY KEY, ModelType INTEGER, DigitizerTimebase REAL, "
      "DigitizerDelay REAL, T1 REAL, T2 REAL, dC1 REAL, dC2 REAL" +
      coefficientColumns(count) + ")");
  const auto columns =
      withCoefficients({"Id", "ModelType", "DigitizerTimebase", "DigitizerDelay", "T1", "T2", "dC1", "dC2"}, count);
  for (const MzCalibration& row : rows) {
    std::vector<Cell> cells = {
        row.id, std::int64_t{row.modelType}, row.digitizerTimebase, row.digitizerDelay, row.t1, row.t2, row.dC1,
        row.dC2};
    appendCoefficients(cells, row.c);
    // Fills up short rows with default cells so that cells and columns match. A row with 3
    // coefficients in a table with 5 has 8 + 3 = 11 cells and grows to 13. Nothing is cut, since
    // the count is at least the length of the longest row.
    cells.resize(columns.size());
    db.insert("MzCalibration", columns, cells);
  }
}

// With a state, the state id becomes part of the primary key, so the same polarity and key name
// may occur once per state. Value has no declared type, which lets SQLite keep numbers as numbers
// and text as text.
void createCalibrationInfoTable(SqliteFile& db, bool withState) {
  const std::string state = withState ? "CalibrationState INTEGER, " : "";
  db.exec("CREATE TABLE CalibrationInfo (" + state + "KeyPolarity TEXT, KeyName TEXT, Value, PRIMARY KEY (" +
          (withState ? "CalibrationState, " : "") + "KeyPolarity, KeyName))");
}

// `state` must be given exactly when the table was created with `withState`. The column name and
// its cell are both put in front, which keeps the two lists aligned.
void insertCalibrationInfo(SqliteFile& db, const std::vector<CalibrationInfo>& rows,
                           std::optional<std::int64_t> state) {
  std::vector<std::string> columns = {"KeyPolarity", "KeyName", "Value"};
  if (state) columns.insert(columns.begin(), "CalibrationState");
  for (const CalibrationInfo& row : rows) {
    std::vector<Cell> cells = {row.polarity, row.key, row.value};
    if (state) cells.insert(cells.begin(), *state);
    db.insert("CalibrationInfo", columns, cells);
  }
}

// Runs inside the caller's transaction, so extra SQL can't open one with BEGIN. Table, column and
// condition become part of the statement text because SQLite binds values only, not names. Extra
// SQL comes second and therefore sees the overridden cells.
void applyDamage(SqliteFile& db, const Tables& tables) {
  for (const CellOverride& cell : tables.cellOverrides)
    db.run("UPDATE " + cell.table + " SET " + cell.column + " = ? WHERE " + cell.where, {cell.value});
  for (const std::string& sql : tables.extraSql) db.exec(sql);
}

// The order matters: the header words are patched into the replacement block if there is one, and
// truncation comes last so that it can cut a block whose header was already changed.
void damageBlock(Bytes& block, const BlockDamage& damage) {
  if (damage.block) block = *damage.block;
  // A block shorter than the full header keeps its bytes: with 5 bytes neither word is stored,
  // although the first one would fit.
  if (damage.headerWord0 && block.size() >= kHeaderBytes) storeLittleEndian32(block, 0, *damage.headerWord0);
  if (damage.headerWord1 && block.size() >= kHeaderBytes) storeLittleEndian32(block, 4, *damage.headerWord1);
  // Truncation can just shorten. Without the comparison, resize would pad the block with zeros
  // when the given length is larger.
  if (damage.truncateTo && *damage.truncateTo < block.size()) block.resize(*damage.truncateTo);
}

// Both words are stored as passed, without a check against `rest`. The caller has to include the
// header itself in any size it passes.
Bytes blockWithHeader(std::uint32_t word0, std::uint32_t word1, const Bytes& rest) {
  Bytes block;
  appendLittleEndian32(block, word0);
  appendLittleEndian32(block, word1);
  block.insert(block.end(), rest.begin(), rest.end());
  return block;
}

// The scan count in the header comes from `scans` even when `payload` replaces the encoded bytes,
// so a payload set on a frame without scans is stored with count 0.
Bytes zstdFrameBlock(const Frame& frame, int zstdLevel) {
  const auto scanCount = static_cast<std::uint32_t>(frame.scans.size());
  // A frame without scans or payload is the bare header, size 8 and count 0, with no zstd data
  // after it.
  if (frame.scans.empty() && !frame.payload) return blockWithHeader(kHeaderBytes, 0, {});
  // All scans are encoded together as one sequence of words and split into byte planes before
  // compression. A payload override skips both steps and has to be in that final form already.
  const Bytes payload = frame.payload ? *frame.payload : bytePlanes(frameWords(frame.scans));
  const Bytes compressed = compressZstd(payload, zstdLevel);
  return blockWithHeader(static_cast<std::uint32_t>(kHeaderBytes + compressed.size()), scanCount, compressed);
}

// Stored bytes win over a raw payload, and a raw payload wins over the encoded scan. The caller
// asks for indexes below `scans.size()` only, so an override takes effect only if `scans` has an
// entry at its index; that entry may be empty.
Bytes compressedScan(const Frame& frame, std::uint32_t s) {
  if (auto stored = frame.compressedScans.find(s); stored != frame.compressedScans.end()) return stored->second;
  if (auto raw = frame.scanPayloads.find(s); raw != frame.scanPayloads.end()) return compressLzf(raw->second);
  return compressLzf(runLengthScan(frame.scans[s]));
}

// The header is followed by scanCount + 1 offsets, counted from the start of the block, and then
// the scan data. Scan s lies between offset s and offset s + 1. Two scans of 10 and 4 bytes give a
// table end of 8 + 4 * 3 = 20, offsets 20, 30 and 34, and a block size of 34, equal to the last
// offset.
Bytes lzfFrameBlock(const Frame& frame) {
  const auto scanCount = static_cast<std::uint32_t>(frame.scans.size());
  Bytes offsets;
  Bytes data;
  const std::size_t tableEnd = kHeaderBytes + sizeof(std::uint32_t) * (scanCount + 1);
  appendLittleEndian32(offsets, static_cast<std::uint32_t>(tableEnd));
  for (std::uint32_t s = 0; s < scanCount; ++s) {
    const Bytes scan = compressedScan(frame, s);
    data.insert(data.end(), scan.begin(), scan.end());
    appendLittleEndian32(offsets, static_cast<std::uint32_t>(tableEnd + data.size()));
  }
  offsets.insert(offsets.end(), data.begin(), data.end());
  return blockWithHeader(static_cast<std::uint32_t>(kHeaderBytes + offsets.size()), scanCount, offsets);
}

// Writes the bit pattern of each value in little-endian order whatever the host uses: 8 bytes for
// a double, 4 for a float. A type of another size fails to compile in bit_cast.
template <typename T>
void appendRaw(Bytes& out, const std::vector<T>& values) {
  for (T value : values) {
    if constexpr (sizeof(T) == sizeof(std::uint64_t))
      appendLittleEndian64(out, std::bit_cast<std::uint64_t>(value));
    else
      appendLittleEndian32(out, std::bit_cast<std::uint32_t>(value));
  }
}

struct FrameTotals {
  std::int64_t peaks = 0;
  std::int64_t maxIntensity = 0;
  std::int64_t summedIntensities = 0;
};

// For scans {(10, 5)}, {} and {(3, 1), (9, 2)} this gives 3 peaks, maximum 5 and sum 8. A frame
// without peaks gives zeros.
FrameTotals totals(const Frame& frame) {
  FrameTotals t;
  for (const Scan& scan : frame.scans)
    for (const Peak& peak : scan) {
      ++t.peaks;
      t.maxIntensity = std::max<std::int64_t>(t.maxIntensity, peak.intensity);
      t.summedIntensities += peak.intensity;
    }
  return t;
}

// Keeps its own byte count, so a block's position is known without asking the stream. A failed
// open throws at once, while a failed write shows up in finish, which therefore has to be called
// after the last append.
class BinaryFile {
 public:
  explicit BinaryFile(const std::filesystem::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("Can't create " + path.string());
  }
  // Writes the block and returns its position.
  std::int64_t append(const Bytes& block) {
    // Blocks of 34 and 8 bytes land at positions 0 and 34. A block damaged to zero length doesn't
    // move the end, so the next block gets the same position.
    const std::int64_t position = size_;
    out_.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    size_ += static_cast<std::int64_t>(block.size());
    return position;
  }
  void finish(std::optional<std::uint64_t> truncateTo) {
    // Closing flushes buffered data, so the check below also catches late write errors, and the
    // resize then works on the complete file.
    out_.close();
    if (!out_) throw std::runtime_error("Can't write " + path_.string());
    if (truncateTo && *truncateTo < static_cast<std::uint64_t>(size_)) std::filesystem::resize_file(path_, *truncateTo);
  }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  std::int64_t size_ = 0;
};

// An explicit KovaId wins even for a frame without a block. The caller's initial position of -1
// doesn't reach the database, because without a block the result is the override or NULL.
Cell storedKovaId(bool storeBlock, std::optional<std::int64_t> override, std::int64_t position) {
  if (override) return *override;
  if (!storeBlock) return std::monostate{};
  return position;
}

// Explicit ids must not collide with the derived ones: ids 2 and 0 in a list of two both become 2,
// which the primary key of Frames rejects.
std::int64_t frameId(std::int64_t id, std::size_t position) {
  return id != 0 ? id : static_cast<std::int64_t>(position + 1);
}

// Since 0 selects the default, a stored time of exactly 0 needs a cell override.
double frameTime(double time, std::int64_t id) { return time != 0.0 ? time : static_cast<double>(id); }

// Every type other than kMs1Frame maps to mode 8, while the MsMsType column keeps the number
// given.
std::int64_t scanMode(int msMsType) { return msMsType == kMs1Frame ? 0 : kDromiMsMsFrame; }

// The optional columns are decided once by the two flags. The CREATE statement, the column list
// and the cells have to follow the same flags in the same order, or values land in the wrong
// columns.
void writeMoxFrames(SqliteFile& db, BinaryFile& bin, const Analysis& analysis) {
  const bool hasTimes = analysis.schemaMajor >= 2;
  const bool hasPressure = analysis.schemaMajor == 3 && analysis.schemaMinor >= 6;
  db.exec(std::string("CREATE TABLE Frames (Id INTEGER PRIMARY KEY, Time REAL, Polarity TEXT, ScanMode INTEGER, ") +
          "MsMsType INTEGER, KovaId INTEGER, MaxIntensity INTEGER, SummedIntensities INTEGER, NumScans INTEGER, " +
          "NumPeaks INTEGER, MzCalibration INTEGER, T1 REAL, T2 REAL, KovaCalibration INTEGER" +
          (hasTimes ? ", AccumulationTime REAL, RampTime REAL" : "") + (hasPressure ? ", Pressure REAL" : "") + ")");
  db.exec(
      "CREATE TABLE PropertyDefinitions (Id INTEGER PRIMARY KEY, PermanentName TEXT, Type INTEGER, "
      "DisplayName TEXT, DisplayDimension TEXT)");
  db.insert("PropertyDefinitions", {"Id", "PermanentName", "Type", "DisplayName", "DisplayDimension"},
            {kFunnelPressureProperty, std::string("Vacuum_CurrentFunnel"), std::int64_t{1},
             std::string("Funnel pressure"), std::string("mbar")});
  // Pressure is stored here whatever the schema version; in schema 3.5, for example, this is its
  // only place, since Frames has no Pressure column there.
  db.exec("CREATE TABLE Properties (Frame INTEGER, Property INTEGER, Value, PRIMARY KEY (Frame, Property))");

  std::vector<std::string> columns = {"Id",       "Time",           "Polarity",      "ScanMode",
                                      "MsMsType", "KovaId",         "MaxIntensity",  "SummedIntensities",
                                      "NumScans", "NumPeaks",       "MzCalibration", "T1",
                                      "T2",       "KovaCalibration"};
  if (hasTimes) columns.insert(columns.end(), {"AccumulationTime", "RampTime"});
  if (hasPressure) columns.push_back("Pressure");

  for (std::size_t i = 0; i < analysis.frames.size(); ++i) {
    const Frame& frame = analysis.frames[i];
    const std::int64_t id = frameId(frame.id, i);
    std::int64_t position = -1;
    if (frame.storeBlock) {
      Bytes block = encodeFrameBlock(frame, analysis.compression, analysis.zstdLevel);
      damageBlock(block, frame.damage);
      position = bin.append(block);
    }
    const FrameTotals t = totals(frame);
    std::vector<Cell> cells = {id,
                               frameTime(frame.time, id),
                               optionalCell(frame.polarity),
                               scanMode(frame.msMsType),
                               std::int64_t{frame.msMsType},
                               storedKovaId(frame.storeBlock, frame.kovaId, position),
                               t.maxIntensity,
                               t.summedIntensities,
                               std::int64_t{frame.numScans.value_or(static_cast<std::uint32_t>(frame.scans.size()))},
                               t.peaks,
                               optionalCell(frame.mzCalibration),
                               frame.t1,
                               frame.t2,
                               optionalCell(frame.kovaCalibration)};
    if (hasTimes) cells.insert(cells.end(), {frame.accumulationTime, frame.rampTime});
    if (hasPressure) cells.push_back(optionalCell(frame.pressure));
    db.insert("Frames", columns, cells);
    // A frame without pressure gets no property row at all, while its Pressure column, if the
    // schema has one, receives an empty cell.
    if (frame.pressure)
      db.insert("Properties", {"Frame", "Property", "Value"}, {id, kFunnelPressureProperty, *frame.pressure});
  }
}

// Returns the column list that insertMobility needs for this table. With a state, the key is the
// pair of state and id, so several states can each have a calibration 1.
std::vector<std::string> createMobilityTable(SqliteFile& db, std::size_t count, bool withState) {
  db.exec("CREATE TABLE KovaCalibration (Id INTEGER, ModelType INTEGER" +
          std::string(withState ? ", CalibrationState INTEGER" : "") + coefficientColumns(count) + ", PRIMARY KEY (" +
          (withState ? "CalibrationState, " : "") + "Id))");
  return withCoefficients(withState ? std::vector<std::string>{"Id", "ModelType", "CalibrationState"}
                                    : std::vector<std::string>{"Id", "ModelType"},
                          count);
}

// `state` must be given exactly when `columns` came from a table with a state. Otherwise the cells
// shift by one, and C0, for instance, would go into CalibrationState.
void insertMobility(SqliteFile& db, const std::vector<std::string>& columns, const MobilityCalibration& row,
                    std::optional<std::int64_t> state) {
  std::vector<Cell> cells = {row.id, std::int64_t{row.modelType}};
  if (state) cells.push_back(*state);
  appendCoefficients(cells, row.c);
  cells.resize(columns.size());
  db.insert("KovaCalibration", columns, cells);
}

// Rows are stored as described, without checking that parents and window frames exist. The window
// key allows a precursor in several frames but just once in each.
void writePrecursors(SqliteFile& db, const Analysis& analysis) {
  db.exec(
      "CREATE TABLE Precursors (Id INTEGER PRIMARY KEY, LargestPeakMz REAL, AverageMz REAL, "
      "MonoisotopicMz REAL, Charge INTEGER, ScanNumber REAL, Intensity REAL, Parent INTEGER)");
  db.exec(
      "CREATE TABLE DromiFrameMsMsInfo (Frame INTEGER, Precursor INTEGER, ScanNumBegin INTEGER, "
      "ScanNumEnd INTEGER, IsolationMz REAL, IsolationWidth REAL, CollisionEnergy REAL, "
      "PRIMARY KEY (Frame, Precursor))");
  for (const Precursor& p : analysis.precursors)
    db.insert("Precursors",
              {"Id", "LargestPeakMz", "AverageMz", "MonoisotopicMz", "Charge", "ScanNumber", "Intensity", "Parent"},
              {p.id, p.largestPeakMz, p.averageMz, optionalCell(p.monoisotopicMz),
               p.charge ? Cell(std::int64_t{*p.charge}) : Cell(), p.scanNumber, p.intensity, p.parent});
  for (const MsMsWindow& w : analysis.msMsWindows)
    db.insert("DromiFrameMsMsInfo",
              {"Frame", "Precursor", "ScanNumBegin", "ScanNumEnd", "IsolationMz", "IsolationWidth", "CollisionEnergy"},
              {w.frame, w.precursor, std::int64_t{w.scanNumBegin}, std::int64_t{w.scanNumEnd}, w.isolationMz,
               w.isolationWidth, w.collisionEnergy});
}

std::filesystem::path prepareFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

std::vector<CalibrationInfo> defaultCalibrationInfo() {
  std::vector<CalibrationInfo> rows;
  for (const char* polarity : {"+", "-"}) {
    rows.push_back({polarity, kPressureKey, 2.5});
    rows.push_back({polarity, kPressureFactorKey, 50.0});
  }
  return rows;
}

// Set `hasFrameCalibrators` before calling, since the frame mapping is filled only when it is
// true. Existing entries for frames 1 to `frameCount` are replaced and later ones stay.
void mapAllFrames(RecalibrationState& state, std::int64_t frameCount, std::int64_t id) {
  for (std::int64_t frame = 1; frame <= frameCount; ++frame) {
    state.mobilityCalibrationOfFrame[frame] = id;
    if (state.hasFrameCalibrators) state.frameCalibrationOfFrame[frame] = id;
  }
}

// The maximum is taken over single scans, not whole frames: scans of 1, 0 and 2 peaks give 2.
// Without frames it is 0.
Metadata defaultMetadata(const Analysis& analysis) {
  Metadata metadata = commonMetadata(analysis, analysis.compression);
  std::size_t mostPeaks = 0;
  for (const Frame& frame : analysis.frames)
    for (const Scan& scan : frame.scans) mostPeaks = std::max(mostPeaks, scan.size());
  metadata["MaxNumPeaksPerScan"] = std::to_string(mostPeaks);
  return metadata;
}

Metadata defaultMetadata(const QelAnalysis& analysis) {
  Metadata metadata = commonMetadata(analysis, kSpectrumOnlyCompression);
  metadata["HasLineSpectra"] = analysis.hasLineSpectra ? "1" : "0";
  metadata["HasLineSpectraPeakWidth"] = analysis.hasPeakWidths ? "1" : "0";
  metadata["HasProfileSpectra"] = analysis.hasProfileSpectra ? "1" : "0";
  return metadata;
}

// The check is made per block, so an analysis without stored blocks can carry another compression
// number in its metadata.
Bytes encodeFrameBlock(const Frame& frame, int compression, int zstdLevel) {
  if (compression == kLzfCompression) return lzfFrameBlock(frame);
  if (compression == kZstdCompression) return zstdFrameBlock(frame, zstdLevel);
  throw std::invalid_argument("Frames are stored with compression 1 or 2 only.");
}

// The second header word is the compressed length of the line part, which tells a reader where the
// profile part starts. With 40 bytes of line data and 25 of profile data, the words are 73 and 40,
// and the profile begins at byte 48.
Bytes encodeQelBlock(const QelFrame& frame, const QelAnalysis& analysis) {
  Bytes line;
  if (analysis.hasLineSpectra) {
    Bytes payload;
    if (frame.linePayload) {
      payload = *frame.linePayload;
    } else {
      // The arrays follow one another whole, not peak by peak: 3 peaks with widths take 24 + 12 +
      // 12 = 48 bytes before compression. Their lengths aren't compared, so unequal arrays are
      // written as they are.
      appendRaw(payload, frame.positions);
      appendRaw(payload, frame.intensities);
      if (analysis.hasPeakWidths) appendRaw(payload, frame.widths);
    }
    // An empty line payload is left out altogether, giving a line size of 0. The profile part has
    // no such test: when enabled, an empty payload still goes through compressZstd.
    if (!payload.empty()) line = compressZstd(payload, analysis.zstdLevel);
  }
  Bytes profile;
  if (analysis.hasProfileSpectra) {
    const Bytes payload = frame.profilePayload ? *frame.profilePayload : bytePlanes(frame.profile);
    profile = compressZstd(payload, analysis.zstdLevel);
  }
  Bytes parts = line;
  parts.insert(parts.end(), profile.begin(), profile.end());
  return blockWithHeader(static_cast<std::uint32_t>(kHeaderBytes + parts.size()),
                         static_cast<std::uint32_t>(line.size()), parts);
}

void writeAnalysis(const std::filesystem::path& folder, const Analysis& analysis) {
  prepareFolder(folder);
  SqliteFile db(folder / "analysis.mox");
  BinaryFile bin(folder / "analysis.mox_bin");
  db.exec("BEGIN");
  writeMetadata(db, analysis, defaultMetadata(analysis));
  writeMoxFrames(db, bin, analysis);
  writeMzCalibrations(db, analysis.mzCalibrations);
  // Creation and inserts share this list, so its width has to come from the longest of all
  // mobility rows.
  const auto mobilityColumns =
      createMobilityTable(db, coefficientCount(analysis.mobilityCalibrations, kMobilityCoefficients), false);
  for (const MobilityCalibration& row : analysis.mobilityCalibrations)
    insertMobility(db, mobilityColumns, row, std::nullopt);
  createCalibrationInfoTable(db, false);
  insertCalibrationInfo(db, analysis.calibrationInfo, std::nullopt);
  if (analysis.precursorTables) writePrecursors(db, analysis);
  // Has to come after all tables are filled, so that overrides find their rows, and before COMMIT,
  // so that they belong to the same transaction.
  applyDamage(db, analysis);
  db.exec("COMMIT");
  // The cut happens after the rows are committed, so stored KovaIds keep the original positions.
  // Cutting blocks at 0 and 34 down to 20 bytes leaves the second id pointing past the end of the
  // file.
  bin.finish(analysis.truncateBinaryTo);
  if (analysis.recalibration) writeRecalibration(folder, *analysis.recalibration);
}

// Follows the order of writeAnalysis but has no mobility or precursor tables, and stores intensity
// totals as REAL because the intensities are floats.
void writeQelAnalysis(const std::filesystem::path& folder, const QelAnalysis& analysis) {
  prepareFolder(folder);
  SqliteFile db(folder / "analysis.qel");
  BinaryFile bin(folder / "analysis.qel_bin");
  db.exec("BEGIN");
  writeMetadata(db, analysis, defaultMetadata(analysis));
  db.exec(
      "CREATE TABLE Frames (Id INTEGER PRIMARY KEY, Time REAL, Polarity TEXT, ScanMode INTEGER, "
      "MsMsType INTEGER, KovaId INTEGER, NumPeaks INTEGER, MaxIntensity REAL, SummedIntensities REAL, "
      "MzCalibration INTEGER, T1 REAL, T2 REAL)");
  for (std::size_t i = 0; i < analysis.frames.size(); ++i) {
    const QelFrame& frame = analysis.frames[i];
    const std::int64_t id = frameId(frame.id, i);
    std::int64_t position = -1;
    if (frame.storeBlock) {
      Bytes block = encodeQelBlock(frame, analysis);
      damageBlock(block, frame.damage);
      position = bin.append(block);
    }
    // max_element returns the end iterator for an empty range, which must not be dereferenced,
    // hence the separate case.
    const float maxIntensity =
        frame.intensities.empty() ? 0.0f : *std::max_element(frame.intensities.begin(), frame.intensities.end());
    // The start value 0.0 makes the sum run in double; a float start value would round at each
    // step in float.
    const double summed = std::accumulate(frame.intensities.begin(), frame.intensities.end(), 0.0);
    db.insert("Frames",
              {"Id", "Time", "Polarity", "ScanMode", "MsMsType", "KovaId", "NumPeaks", "MaxIntensity",
               "SummedIntensities", "MzCalibration", "T1", "T2"},
              {id, frameTime(frame.time, id), optionalCell(frame.polarity), scanMode(frame.msMsType),
               std::int64_t{frame.msMsType}, storedKovaId(frame.storeBlock, frame.kovaId, position),
               frame.numPeaks.value_or(static_cast<std::int64_t>(frame.positions.size())),
               static_cast<double>(maxIntensity), summed, optionalCell(frame.mzCalibration), frame.t1, frame.t2});
  }
  writeMzCalibrations(db, analysis.mzCalibrations);
  createCalibrationInfoTable(db, false);
  insertCalibrationInfo(db, analysis.calibrationInfo, std::nullopt);
  applyDamage(db, analysis);
  db.exec("COMMIT");
  bin.finish(analysis.truncateBinaryTo);
  if (analysis.recalibration) writeRecalibration(folder, *analysis.recalibration);
}

namespace {

// All states share the two tables, so the rows are first gathered across states to find the
// widest. The second pass goes state by state because a row doesn't know its state id, which is
// part of the key.
void writeStateMzTables(SqliteFile& db, const std::vector<RecalibrationState>& states) {
  std::vector<MzCalibration> references;
  std::vector<MzCalibration> frames;
  for (const RecalibrationState& s : states) {
    references.insert(references.end(), s.referenceCalibrations.begin(), s.referenceCalibrations.end());
    frames.insert(frames.end(), s.frameCalibrations.begin(), s.frameCalibrations.end());
  }
  const std::size_t referenceCount = coefficientCount(references, kMinMzCoefficients);
  const std::size_t frameCount = coefficientCount(frames, kMinMzCoefficients);
  db.exec(
      "CREATE TABLE RefMzCalibration (Id INTEGER, ModelType INTEGER, CalibrationState INTEGER, T1 REAL, "
      "T2 REAL, dC1 REAL, dC2 REAL" +
      coefficientColumns(referenceCount) + ", PRIMARY KEY (CalibrationState, Id))");
  db.exec("CREATE TABLE FrameMzCalibration (Id INTEGER, ModelType INTEGER, CalibrationState INTEGER" +
          coefficientColumns(frameCount) + ", PRIMARY KEY (CalibrationState, Id))");
  const auto referenceColumns =
      withCoefficients({"Id", "ModelType", "CalibrationState", "T1", "T2", "dC1", "dC2"}, referenceCount);
  const auto frameColumns = withCoefficients({"Id", "ModelType", "CalibrationState"}, frameCount);
  for (const RecalibrationState& s : states) {
    for (const MzCalibration& row : s.referenceCalibrations) {
      std::vector<Cell> cells = {row.id, std::int64_t{row.modelType}, s.id, row.t1, row.t2, row.dC1, row.dC2};
      appendCoefficients(cells, row.c);
      cells.resize(referenceColumns.size());
      db.insert("RefMzCalibration", referenceColumns, cells);
    }
    for (const MzCalibration& row : s.frameCalibrations) {
      std::vector<Cell> cells = {row.id, std::int64_t{row.modelType}, s.id};
      appendCoefficients(cells, row.c);
      cells.resize(frameColumns.size());
      db.insert("FrameMzCalibration", frameColumns, cells);
    }
  }
}

// `idColumn` is the column that holds the calibration id, which differs between the two mapping
// tables. An empty mapping writes no rows.
void writeMapping(SqliteFile& db, const std::string& table, const std::string& idColumn, std::int64_t state,
                  const std::map<std::int64_t, std::int64_t>& mapping) {
  for (const auto& [frame, id] : mapping)
    db.insert(table, {"CalibrationState", "FrameId", idColumn}, {state, frame, id});
}

}  // namespace

// Each state needs its own id: the default is 1, and a second state left at 1 would break the
// primary key of CalibrationState.
void writeRecalibration(const std::filesystem::path& folder, const Recalibration& recalibration) {
  prepareFolder(folder);
  SqliteFile db(folder / "calibration.sqlite");
  db.exec("BEGIN");
  // The metadata is stored exactly as given, with no defaults added here, so a key is left out by
  // removing it from the map.
  db.exec("CREATE TABLE GlobalMetadata (Key TEXT, Value TEXT)");
  for (const auto& [key, value] : recalibration.metadata)
    db.insert("GlobalMetadata", {"Key", "Value"}, {key, optionalCell(value)});
  db.exec(
      "CREATE TABLE CalibrationState (Id INTEGER PRIMARY KEY, Key TEXT, Source TEXT, "
      "HasFrameCalibrators INTEGER, PositiveReferenceCalibratorId INTEGER, NegativeReferenceCalibratorId INTEGER, "
      "CreationTime TEXT)");
  db.exec(
      "CREATE TABLE FrameMzCalibrationMapping (CalibrationState INTEGER, FrameId INTEGER, "
      "FrameMzCalibrationId INTEGER, PRIMARY KEY (CalibrationState, FrameId))");
  db.exec(
      "CREATE TABLE KovaCalibrationMapping (CalibrationState INTEGER, FrameId INTEGER, "
      "KovaCalibrationId INTEGER, PRIMARY KEY (CalibrationState, FrameId))");
  db.exec(
      "CREATE TABLE DigitizerConstants (CalibrationState INTEGER PRIMARY KEY, DigitizerTimebase REAL, "
      "DigitizerDelay REAL)");
  writeStateMzTables(db, recalibration.states);
  std::vector<MobilityCalibration> mobility;
  for (const RecalibrationState& s : recalibration.states)
    mobility.insert(mobility.end(), s.mobilityCalibrations.begin(), s.mobilityCalibrations.end());
  // As with the m/z tables, one width has to fit the rows of all states, so it is found before the
  // table is created.
  const std::size_t mobilityCount = coefficientCount(mobility, kMobilityCoefficients);
  const auto mobilityColumns = createMobilityTable(db, mobilityCount, true);
  createCalibrationInfoTable(db, true);
  for (const RecalibrationState& s : recalibration.states) {
    // CreationTime is a fixed text, so the stored row doesn't depend on when the tests run.
    db.insert("CalibrationState",
              {"Id", "Key", "Source", "HasFrameCalibrators", "PositiveReferenceCalibratorId",
               "NegativeReferenceCalibratorId", "CreationTime"},
              {s.id, s.key, optionalCell(s.source), std::int64_t{s.hasFrameCalibrators ? 1 : 0},
               optionalCell(s.positiveReferenceCalibratorId), optionalCell(s.negativeReferenceCalibratorId),
               std::string("2026-01-01T00:00:00Z")});
    writeMapping(db, "FrameMzCalibrationMapping", "FrameMzCalibrationId", s.id, s.frameCalibrationOfFrame);
    writeMapping(db, "KovaCalibrationMapping", "KovaCalibrationId", s.id, s.mobilityCalibrationOfFrame);
    // Without constants the state has no row in this table, rather than a row of NULLs.
    if (s.digitizerConstants)
      db.insert("DigitizerConstants", {"CalibrationState", "DigitizerTimebase", "DigitizerDelay"},
                {s.id, s.digitizerConstants->first, s.digitizerConstants->second});
    for (const MobilityCalibration& row : s.mobilityCalibrations) insertMobility(db, mobilityColumns, row, s.id);
    insertCalibrationInfo(db, s.calibrationInfo, s.id);
  }
  // Runs after all states are written, so these statements can change any row above and are
  // committed together with them.
  for (const std::string& sql : recalibration.extraSql) db.exec(sql);
  db.exec("COMMIT");
}

}  // namespace kova_test
