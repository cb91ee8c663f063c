#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "foundation/logger/logger.h"

namespace ovra::logging {

struct LogRecordTarget {
  const Logger* logger;
  Level::type level;
};

// One message under construction, written when the record ends. A disabled
// record formats nothing: no stream is made and no value is converted. A
// failure while streaming or writing is reported through the logger at the
// error level and never leaves the destructor.
//
//   { LogRecord record({&logger, Level::Warning}); record << "Index " << bin << " dropped."; }
class LogRecord {
 public:
  // Throws std::runtime_error for an invalid level.
  explicit LogRecord(const LogRecordTarget& target);
  LogRecord(const LogRecord&) = delete;
  LogRecord& operator=(const LogRecord&) = delete;
  ~LogRecord();

  bool enabled() const { return enabled_; }
  bool hasStream() const { return stream_.has_value(); }

  template <class T>
  LogRecord& operator<<(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string_view>,
                  "log records take texts and numbers");
    if (enabled_) {
      try {
        stream() << value;
      } catch (...) {
        reportStreamingFailure();
      }
    }
    return *this;
  }

 private:
  std::ostringstream& stream();
  void reportStreamingFailure() noexcept;

  const Logger* logger_;
  Level::type level_;
  bool enabled_;
  std::optional<std::ostringstream> stream_;
};

}  // namespace ovra::logging
