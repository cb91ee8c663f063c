#pragma once

#include <stdexcept>

namespace ovra::sqlite {

// The code the layer uses for its own misuse and missing-object errors.
inline constexpr int kDbLayerError = 1000;

// An error of the SQLite layer. The text is "NAME[code]: message", where NAME
// is the symbolic name of the code.
class SqliteException : public std::runtime_error {
 public:
  // With releaseMessage set, the message was allocated by SQLite for the
  // caller and is freed here once copied.
  SqliteException(int code, const char* message, bool releaseMessage = false);

  int errorCode() const noexcept { return code_; }

 private:
  int code_;
};

// The symbolic name of a primary result code, "DB_LAYER_ERROR" for the
// layer's own code and "UNKNOWN_ERROR" for anything else.
const char* resultCodeName(int code) noexcept;

}  // namespace ovra::sqlite
