#pragma once

namespace ovra::logging {

// Log levels by ordinal; any ordinal outside 0 to 5 is invalid.
struct Level {
  enum type : int {
    Trace = 0,  // detailed dumps
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Fatal = 5,
  };
};

}  // namespace ovra::logging
