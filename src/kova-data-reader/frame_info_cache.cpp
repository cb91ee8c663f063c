#include "kova-data-reader/frame_info_cache.h"

#include <cstring>
#include <stdexcept>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/statement_reset.h"

namespace ovra::io::kova {
namespace {

// The eight columns, in the order of FrameInfo. A NULL KovaId means "no
// block" in every schema; reading it as offset 0 would deliver the data of
// whichever frame starts the file.
constexpr const char* kSpectrumOnlyStatement =
    "SELECT COALESCE(KovaId, -1), 0, 0, COALESCE(NumPeaks, -1), Polarity, T1, T2, NULL FROM Frames WHERE Id = ?";
constexpr const char* kSchema1Statement =
    "SELECT COALESCE(KovaId, -1), 0, 0, -1, Polarity, T1, T2, NULL FROM Frames WHERE Id = ?";
constexpr const char* kSchema2Statement =
    "SELECT COALESCE(KovaId, -1), AccumulationTime, RampTime, -1, Polarity, T1, T2, NULL FROM Frames WHERE Id = ?";
constexpr const char* kSchema36Statement =
    "SELECT COALESCE(KovaId, -1), AccumulationTime, RampTime, -1, Polarity, T1, T2, Pressure FROM Frames WHERE Id = ?";

constexpr int kFirstMinorWithPressure = 6;

}  // namespace

FrameInfoCache::FrameInfoCache(const DataHolder& holder)
    : database_(holder.database()),
      statement_(database_->compileStatement(
          getFrameInfoStatement(holder.isMox(), holder.getSchemaVersionMajor(), holder.getSchemaVersionMinor()))) {}

const char* FrameInfoCache::getFrameInfoStatement(bool isMox, int major, int minor) {
  if (!isMox) return kSpectrumOnlyStatement;
  if (major == 1) return kSchema1Statement;
  if (major == 2 || (major == 3 && minor < kFirstMinorWithPressure)) return kSchema2Statement;
  if (major == 3) return kSchema36Statement;
  OVRA_THROW(std::runtime_error("Unexpected schema version in FrameInfoCache::getFrameInfoStatement()"));
}

const detail::FrameInfo& FrameInfoCache::findOrRead(std::int64_t frameId) const {
  auto found = frames_.find(frameId);
  if (found == frames_.end()) found = frames_.emplace(frameId, getFrameInfo_makeStruct(frameId)).first;
  lastFrameId_ = frameId;
  last_ = &found->second;
  return *last_;
}

detail::FrameInfo FrameInfoCache::getFrameInfo_makeStruct(std::int64_t frameId) const {
  statement_.reset();
  // A statement left on its row keeps the read transaction until its next
  // use, and with it, in rollback-journal mode, the database's shared lock:
  // other processes could not write to the analysis meanwhile.
  const sqlite::StatementReset resetWhenRead(statement_);
  statement_.bindInt64(1, frameId);
  auto row = statement_.execQuery();
  if (row.eof()) OVRA_THROW(CorruptFrameDataError(frameId, "Frame doesn't exist"));

  detail::FrameInfo info;
  info.kovaId = row.getInt64Field(0, 0);
  info.accumulationTime = row.getDoubleField(1, 0.0);
  info.rampTime = row.getDoubleField(2, 0.0);
  info.numPeaks = row.getInt64Field(3, 0);
  info.isNegativePolarity = std::strcmp(row.getTextField(4, ""), "-") == 0;
  info.t1 = row.getDoubleField(5, 0.0);
  info.t2 = row.getDoubleField(6, 0.0);
  if (!row.fieldIsNull(7)) info.pressure = row.getDoubleField(7, 0.0);
  return info;
}

}  // namespace ovra::io::kova
