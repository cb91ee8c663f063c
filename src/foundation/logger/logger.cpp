#include "foundation/logger/logger.h"

#include <stdexcept>

#include <fmt/format.h>
#include <boost/make_shared.hpp>
#include <boost/regex.hpp>

#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::logging {
namespace {

constexpr unsigned kHighestLevel = Level::Fatal;

// Built once: loggers are made often (per opened analysis, per frame).
const boost::regex& loggerNamePattern() {
  static const lifetime::Immortal<boost::regex> pattern(R"([A-Za-z][A-Za-z0-9_\-]*(\.[A-Za-z][A-Za-z0-9_\-]*)*)");
  return *pattern;
}

}  // namespace

namespace details {

boost::shared_ptr<LoggerImpl> LoggerImpl::getLoggerImpl(std::string_view name) {
  if (!isValidLoggerName(name)) OVRA_THROW_LOCATED(std::runtime_error(makeInvalidNameError(name)));
  return boost::make_shared<LoggerImpl>();
}

void LoggerImpl::write(Level::type, const char*) const {}

}  // namespace details

bool isValidLoggerName(std::string_view name) {
  return boost::regex_match(name.begin(), name.end(), loggerNamePattern());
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
