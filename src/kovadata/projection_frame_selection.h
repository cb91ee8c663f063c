#pragma once

#include <cstdint>
#include <vector>

#include "foundation/sqlite/sqlite_database.h"
#include "kova-visualization/projection_calc_core.h"

namespace ovra::io::kova {

// One MS1 frame of a projection job.
struct ProjectionFrameInfo {
  std::int32_t id;
  std::int32_t scanCount;
  double time;
};

// The MS1 frames of a retention-time range, sorted by time, and the time
// bounds of the images: the times of the nearest MS1 frames before and after
// the range, or of the first and last frame found in it where there is none,
// or the range's midpoint for both when it holds no frame.
struct ProjectionFrameSelection {
  std::vector<ProjectionFrameInfo> frames;
  algorithm::kova_projections::Range timeBounds;
};

// Looks up to kEdgeSearchReach time units beyond each end of [rt.lo, rt.hi]
// for the frames that bound it.
ProjectionFrameSelection selectProjectionFrames(sqlite::SqliteDatabase& database,
                                                algorithm::kova_projections::Range rt);

inline constexpr double kEdgeSearchReach = 10.0;

}  // namespace ovra::io::kova
