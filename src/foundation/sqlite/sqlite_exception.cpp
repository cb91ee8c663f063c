#include "foundation/sqlite/sqlite_exception.h"

#include <array>
#include <string>

#include <fmt/format.h>
#include <sqlite3.h>

namespace ovra::sqlite {
namespace {

// Primary result codes 0 to 25, indexed by code.
constexpr std::array<const char*, 26> kPrimaryCodeNames = {
    "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
    "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
    "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
    "SQLITE_FORMAT",   "SQLITE_RANGE",
};

std::string formatMessage(int code, const char* message) {
  return fmt::format("{}[{}]: {}", resultCodeName(code), code, message != nullptr ? message : "");
}

}  // namespace

const char* resultCodeName(int code) noexcept {
  if (code >= 0 && static_cast<std::size_t>(code) < kPrimaryCodeNames.size()) return kPrimaryCodeNames[code];
  switch (code) {
    case SQLITE_ROW:
      return "SQLITE_ROW";
    case SQLITE_DONE:
      return "SQLITE_DONE";
    case kDbLayerError:
      return "DB_LAYER_ERROR";
    default:
      return "UNKNOWN_ERROR";
  }
}

SqliteException::SqliteException(int code, const char* message, bool releaseMessage)
    : std::runtime_error(formatMessage(code, message)), code_(code) {
  if (releaseMessage && message != nullptr) sqlite3_free(const_cast<char*>(message));
}

}  // namespace ovra::sqlite
