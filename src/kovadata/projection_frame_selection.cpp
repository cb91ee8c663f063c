#include "kovadata/projection_frame_selection.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "foundation/sqlite/sqlite_query.h"

namespace ovra::io::kova {
namespace {

constexpr int kMs1FrameType = 0;

enum Column { IdColumn, TimeColumn, MsMsTypeColumn, NumScansColumn };

// The times are printed with six decimals and a decimal point, whatever locale
// the host has set.
std::string frameQuery(algorithm::kova_projections::Range rt) {
  return fmt::format("select Id, Time, MsMsType, NumScans from Frames where Time >= {:f} and Time <= {:f}",
                     rt.lo - kEdgeSearchReach, rt.hi + kEdgeSearchReach);
}

}  // namespace

ProjectionFrameSelection selectProjectionFrames(sqlite::SqliteDatabase& database,
                                                algorithm::kova_projections::Range rt) {
  ProjectionFrameSelection selection;
  std::optional<double> left;
  std::optional<double> right;
  for (sqlite::SqliteQuery query = database.execQuery(frameQuery(rt)); !query.eof(); query.nextRow()) {
    if (query.getIntField(MsMsTypeColumn, kMs1FrameType) != kMs1FrameType) continue;
    const double time = query.getDoubleField(TimeColumn, 0.0);
    if (time < rt.lo) {
      if (!left || time > *left) left = time;
    } else if (time > rt.hi) {
      if (!right || time < *right) right = time;
    } else {
      selection.frames.push_back({query.getIntField(IdColumn, 0), query.getIntField(NumScansColumn, 0), time});
    }
  }

  if (selection.frames.empty()) {
    const double middle = (rt.lo + rt.hi) / 2;
    selection.timeBounds = {middle, middle};
    return selection;
  }
  // In the database's order, before sorting.
  selection.timeBounds = {left.value_or(selection.frames.front().time), right.value_or(selection.frames.back().time)};
  std::stable_sort(selection.frames.begin(), selection.frames.end(),
                   [](const ProjectionFrameInfo& a, const ProjectionFrameInfo& b) { return a.time < b.time; });
  return selection;
}

}  // namespace ovra::io::kova
