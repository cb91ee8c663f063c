#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/sqlite/sqlite_database.h"
#include "kova-data-reader/data_holder.h"
#include "kova-data-reader/frame_info.h"

namespace ovra::io::kova {

// Reads each frame's FrameInfo once, on first request, and keeps it for the
// life of the reader. References handed out stay valid that long.
class FrameInfoCache {
 public:
  explicit FrameInfoCache(const DataHolder& holder);

  // The statement for a format and schema version; throws for a frame-format
  // major it does not know.
  static const char* getFrameInfoStatement(bool isMox, int major, int minor);

  // Throws CorruptFrameDataError "Frame doesn't exist" for an unknown frame.
  // Scan decoding asks once for every scan, so the last frame is answered
  // here, without a call.
  const detail::FrameInfo& getFrameInfo(std::int64_t frameId) const {
    if (last_ && lastFrameId_ == frameId) return *last_;
    return findOrRead(frameId);
  }
  detail::FrameInfo getFrameInfo_makeStruct(std::int64_t frameId) const;

 private:
  const detail::FrameInfo& findOrRead(std::int64_t frameId) const;

  std::shared_ptr<sqlite::SqliteDatabase> database_;
  mutable std::unordered_map<std::int64_t, detail::FrameInfo> frames_;
  // The entry asked for last; entries of the map never move.
  mutable const detail::FrameInfo* last_ = nullptr;
  mutable std::int64_t lastFrameId_ = 0;
  mutable sqlite::SqliteStatement statement_;
};

}  // namespace ovra::io::kova
