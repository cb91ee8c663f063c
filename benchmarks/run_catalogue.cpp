/*
 * Copies what the benchmark needs from a run's SQLite database into a plain value. readCatalogue
 * opens the file read-only and runs four queries in turn through prepare; framesOfType later
 * filters that copy without touching the database. A failed open or prepare, or a missing
 * calibration or sample count, throws std::runtime_error, while empty frame or precursor tables
 * just leave empty vectors.
 */
#include "run_catalogue.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

namespace kova_bench {
namespace {

// sqlite3_close refuses a connection that still has unfinalized statements. readCatalogue declares
// its Database before every Statement, so destruction in reverse order finalizes them first, also
// when an exception unwinds.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("cannot prepare ") + sql + ": " + sqlite3_errmsg(db));
  return Statement(statement);
}

}  // namespace

std::vector<FrameRow> RunCatalogue::framesOfType(int msMsType) const {
  std::vector<FrameRow> chosen;
  for (const FrameRow& frame : frames)
    if (frame.msMsType == msMsType) chosen.push_back(frame);
  return chosen;
}

RunCatalogue readCatalogue(const std::filesystem::path& folder) {
  const std::string file = (folder / "analysis.mox").string();
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // SQLite usually hands back a connection even when opening fails, so it gets its owner before
  // the result is checked and the throw closes it too.
  Database db(raw);
  if (opened != SQLITE_OK) throw std::runtime_error("cannot open " + file);

  RunCatalogue catalogue;
  const Statement frames = prepare(db.get(), "SELECT Id, MsMsType, KovaId, NumScans, Time FROM Frames ORDER BY Id");
  while (sqlite3_step(frames.get()) == SQLITE_ROW) {
    FrameRow row;
    row.id = sqlite3_column_int64(frames.get(), 0);
    row.msMsType = sqlite3_column_int(frames.get(), 1);
    // -1 stands for SQL NULL; read directly, NULL would come back as 0 and look like a stored id.
    row.kovaId = sqlite3_column_type(frames.get(), 2) == SQLITE_NULL ? -1 : sqlite3_column_int64(frames.get(), 2);
    row.numScans = static_cast<std::uint32_t>(sqlite3_column_int64(frames.get(), 3));
    row.time = sqlite3_column_double(frames.get(), 4);
    catalogue.frames.push_back(row);
  }
  const Statement precursors = prepare(db.get(), "SELECT Id FROM Precursors ORDER BY Id");
  while (sqlite3_step(precursors.get()) == SQLITE_ROW)
    catalogue.precursors.push_back(sqlite3_column_int64(precursors.get(), 0));
  const Statement calibration =
      prepare(db.get(), "SELECT DigitizerTimebase, DigitizerDelay, C0, C1, C2 FROM MzCalibration ORDER BY Id LIMIT 1");
  if (sqlite3_step(calibration.get()) != SQLITE_ROW) throw std::runtime_error("no m/z calibration in " + file);
  // Filled by position: the column order of the query must match the field order of
  // QuadraticCalibration.
  catalogue.calibration = {sqlite3_column_double(calibration.get(), 0), sqlite3_column_double(calibration.get(), 1),
                           sqlite3_column_double(calibration.get(), 2), sqlite3_column_double(calibration.get(), 3),
                           sqlite3_column_double(calibration.get(), 4)};
  const Statement samples = prepare(db.get(), "SELECT Value FROM GlobalMetadata WHERE Key = 'DigitizerNumSamples'");
  if (sqlite3_step(samples.get()) != SQLITE_ROW) throw std::runtime_error("no DigitizerNumSamples in " + file);
  catalogue.numSamples = static_cast<std::uint32_t>(sqlite3_column_int64(samples.get(), 0));
  return catalogue;
}

}  // namespace kova_bench
