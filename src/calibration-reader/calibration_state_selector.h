#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/sqlite/sqlite_database.h"

namespace ovra::io::calibration {

// Which recalibration state of "calibration.sqlite" to read: one named by its
// key, or the newest (or oldest) state, optionally of one source, either any
// state or only one that is complete for the analysis. A complete state covers
// every frame 1 to N with frame calibrations, or has a reference calibration
// for each polarity the analysis holds; for the frame format it also maps every
// frame to a mobility calibration. Completeness needs the analysis facts that
// setAnalysisInfo supplies.
class CalibrationStateSelector {
 public:
  struct SelectionMode {
    static constexpr int kFirst = 1;
    static constexpr int kLatestComplete = 2;
    static constexpr int kLatest = 3;
    static constexpr int kExplicitKey = 4;

    int kind = kFirst;
    std::optional<std::string> key;
    std::optional<std::string> source;
  };

  // With a key nothing else matters. latest: the highest Id, else the lowest.
  CalibrationStateSelector(std::optional<std::string> key, bool latest, std::optional<std::string> source,
                           bool acceptIncomplete);

  // True when the choice depends on the analysis: neither a key nor
  // acceptIncomplete is set.
  bool needsAnalysisInfo() const;
  void setAnalysisInfo(std::int64_t frameCount, bool hasPositive, bool hasNegative, bool needsMobility);

  SelectionMode getSelectionMode() const;

  // The key of the chosen state. Throws std::runtime_error when no state
  // qualifies, naming the reason.
  std::string getUUID(sqlite::SqliteDatabase& database) const;

 private:
  std::string getExplicitKey(sqlite::SqliteDatabase& database) const;
  std::string getAnyState(sqlite::SqliteDatabase& database) const;
  std::string getCompleteState(sqlite::SqliteDatabase& database) const;

  std::optional<std::string> key_;
  bool latest_;
  std::optional<std::string> source_;
  bool acceptIncomplete_;
  std::int64_t frameCount_ = -1;
  bool hasPositive_ = false;
  bool hasNegative_ = false;
  bool needsMobility_ = false;
};

// The newest complete state.
CalibrationStateSelector makeDefaultCalibrationStateSelector();
// Exactly the state with this key, complete or not.
CalibrationStateSelector makeCalibrationStateSelectorForKey(const std::string& key);

}  // namespace ovra::io::calibration
