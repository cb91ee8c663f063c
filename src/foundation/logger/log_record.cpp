/*
 * Gathers the streamed values in one text stream, made on first use, and hands the text to the
 * logger when the record is destroyed. Whether the record is enabled is settled once, in the
 * constructor.
 */
#include "foundation/logger/log_record.h"

#include <exception>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include "foundation/text/classic_stream.h"

namespace ovra::logging {

LogRecord::LogRecord(const LogRecordTarget& target)
    : logger_(target.logger), level_(target.level), enabled_(target.logger->isEnabled(target.level)) {}

LogRecord::~LogRecord() {
  try {
    // An enabled record that received no values still logs an empty text.
    if (enabled_) logger_->log(level_, stream().str().c_str());
    stream_.reset();
  } catch (...) {
    reportStreamingFailure();
  }
}

std::ostringstream& LogRecord::stream() {
  if (!stream_) {
    // Messages read the same whatever the host's locale.
    stream_.emplace(text::classicOutput());
  }
  return *stream_;
}

// Rethrows the exception being handled, so call it only inside a catch block.
void LogRecord::reportStreamingFailure() noexcept {
  try {
    try {
      throw;
    } catch (const boost::exception& e) {
      logger_->log(Level::Error, boost::diagnostic_information(e).c_str());
    } catch (const std::exception& e) {
      logger_->log(Level::Error, boost::diagnostic_information(e).c_str());
    } catch (...) {
      logger_->log(Level::Error, "Unknown exception during logger IO streaming");
    }
  } catch (...) {
    // A report that fails in turn has nowhere left to go.
  }
}

}  // namespace ovra::logging
