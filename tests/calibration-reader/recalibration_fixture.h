#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calibration-table-reader/scratch.h"
#include "support/analysis.h"

namespace calibration_test {

inline constexpr std::int64_t kFrameCount = 3;

inline std::string stateKey(std::int64_t id) { return "state-" + std::to_string(id); }

// A state complete for a frame analysis of kFrameCount frames of positive
// polarity: a positive reference and every frame mapped to a mobility
// calibration.
inline kova_test::RecalibrationState completeState(std::int64_t id) {
  kova_test::RecalibrationState state;
  state.id = id;
  state.key = stateKey(id);
  kova_test::mapAllFrames(state, kFrameCount);
  return state;
}

class RecalibrationFixture {
 protected:
  void write() { kova_test::writeRecalibration(scratch_.path(), recalibration_); }

  std::shared_ptr<ovra::sqlite::SqliteDatabase> database() {
    write();
    return openDatabase(scratch_.path() / "calibration.sqlite");
  }

  ScratchFolder scratch_;
  kova_test::Recalibration recalibration_;
};

}  // namespace calibration_test
