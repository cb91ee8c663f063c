#include "foundation/logger/logger.h"

#include <stdexcept>

#include <fmt/format.h>
#include <boost/make_shared.hpp>

#include "foundation/diagnostics/throw.h"

namespace ovra::logging {
namespace {

constexpr unsigned kHighestLevel = Level::Fatal;

// The names that [A-Za-z][A-Za-z0-9_\-]*(\.[A-Za-z][A-Za-z0-9_\-]*)* matches,
// checked by hand: a regular-expression matcher takes its memory from a cache
// that the end of the process destroys, under the threads that may still be
// making loggers then.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool continuesSegment(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

}  // namespace

namespace details {

boost::shared_ptr<LoggerImpl> LoggerImpl::getLoggerImpl(std::string_view name) {
  if (!isValidLoggerName(name)) OVRA_THROW_LOCATED(std::runtime_error(makeInvalidNameError(name)));
  return boost::make_shared<LoggerImpl>();
}

void LoggerImpl::write(Level::type, const char*) const {}

}  // namespace details

bool isValidLoggerName(std::string_view name) {
  bool segmentStarts = true;
  for (const char c : name) {
    if (segmentStarts) {
      if (!isAsciiLetter(c)) return false;
      segmentStarts = false;
    } else if (c == '.') {
      segmentStarts = true;
    } else if (!continuesSegment(c)) {
      return false;
    }
  }
  return !segmentStarts;
}

std::string makeInvalidLevelError(Level::type level) {
  return fmt::format("Invalid logging level (ordinal value: {})", static_cast<int>(level));
}

std::string makeInvalidNameError(std::string_view name) { return fmt::format("Invalid logger name: \"{}\"", name); }

Logger::Logger(const char* name) : impl_(details::LoggerImpl::getLoggerImpl(name)) {}

bool Logger::isEnabled(Level::type level) const {
  if (static_cast<unsigned>(level) > kHighestLevel)
    OVRA_THROW_LOCATED(std::runtime_error(makeInvalidLevelError(level)));
  return level >= impl_->threshold();
}

void Logger::log(Level::type level, const char* text) const {
  if (isEnabled(level)) impl_->write(level, text);
}

}  // namespace ovra::logging
