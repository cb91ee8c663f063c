#pragma once

#include <string>
#include <string_view>

#include <boost/shared_ptr.hpp>

#include "foundation/logger/level.h"

namespace ovra::logging {

namespace details {

// What a logger shares among its copies. Its threshold lies above the highest
// level, so this build writes nothing, anywhere.
class LoggerImpl {
 public:
  static constexpr int kDisabledThreshold = Level::Fatal + 1;

  // Throws std::runtime_error for an invalid name. Every call makes a new
  // object: loggers of one name share nothing.
  static boost::shared_ptr<LoggerImpl> getLoggerImpl(std::string_view name);

  int threshold() const { return threshold_; }
  // Receives the text of an enabled record; it goes nowhere.
  void write(Level::type level, const char* text) const;

 private:
  int threshold_ = kDisabledThreshold;
};

}  // namespace details

// One or more dot-separated segments, each an ASCII letter followed by ASCII
// letters, digits, "_" or "-".
bool isValidLoggerName(std::string_view name);

std::string makeInvalidLevelError(Level::type level);
std::string makeInvalidNameError(std::string_view name);

// A named logger. Copies share one implementation. Making one costs a name
// check and an allocation, so components make theirs once, not per message.
class Logger {
 public:
  explicit Logger(const char* name);

  // Throws std::runtime_error for a level outside 0 to 5.
  bool isEnabled(Level::type level) const;
  // Validates the level as isEnabled does and writes the text if enabled.
  void log(Level::type level, const char* text) const;

 private:
  boost::shared_ptr<details::LoggerImpl> impl_;
};

}  // namespace ovra::logging
