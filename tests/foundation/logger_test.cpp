/*
 * Checks which logger names and levels are accepted, and that logging at a valid level does
 * nothing. The name is checked when the logger is built, the level on each isEnabled or log call
 * and again when a LogRecord is built. A wrong level therefore throws even though no message would
 * be written.
 */
#include <stdexcept>
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/get_error_info.hpp>

#include "foundation/diagnostics/stack_trace.h"
#include "foundation/logger/log_record.h"
#include "foundation/logger/logger.h"

namespace {

using ovra::logging::Level;
using ovra::logging::Logger;
using ovra::logging::LogRecord;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(Logger, AcceptsDottedNamesOfLetterLedSegments) {
  // Each segment between dots starts with an ASCII letter and goes on with letters, digits, '-' or
  // '_'. So "a-" passes, while "a.1b" fails on its second segment and "a..b" on an empty one.
  for (const char* name :
       {"ovra.io.kova", "a-b_c.D9", "io.calibration.CalibrationReaderSqliteImpl", "x", "a-", "Z_9.z-"})
    EXPECT_NO_THROW(Logger{name}) << name;
  for (const char* name :
       {"", ".a", "a.", "a..b", "1a", "a b", "a.1b", "a/b", "ä", "-a", "_a", "a.-b", "a.b.", "a@", "[a"})
    EXPECT_THAT([&] { Logger{name}; },
                ThrowsMessage<std::runtime_error>(StrEq(std::string("Invalid logger name: \"") + name + "\"")))
        << name;
}

TEST(Logger, NameWithANulCharacterIsInvalid) {
  // The length is given because a view made from the literal alone would stop at the NUL and see
  // the valid name "a".
  EXPECT_FALSE(ovra::logging::isValidLoggerName(std::string_view("a\0b", 3)));
  EXPECT_FALSE(ovra::logging::isValidLoggerName(std::string_view("a\0", 2)));
}

TEST(Logger, NameErrorCarriesItsLocationButNoStack) {
  try {
    Logger("1a");
    FAIL() << "no exception";
  } catch (const boost::exception& e) {
    EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    EXPECT_EQ(boost::get_error_info<ovra::diag::StackTraceInfo>(e), nullptr);
  }
}

TEST(Logger, NoLevelIsEverEnabledAndOthersAreRejected) {
  const Logger logger("ovra.test");
  // The counter is an int because a plain enumeration has no increment, hence the casts.
  for (int level = Level::Trace; level <= Level::Fatal; ++level) {
    EXPECT_FALSE(logger.isEnabled(static_cast<Level::type>(level)));
    EXPECT_NO_THROW(logger.log(static_cast<Level::type>(level), "dropped"));
  }
  const struct {
    int level;
    const char* message;
  } invalid[] = {
      {6, "Invalid logging level (ordinal value: 6)"},
      {-1, "Invalid logging level (ordinal value: -1)"},
      {1000, "Invalid logging level (ordinal value: 1000)"},
  };
  for (const auto& c : invalid) {
    // The cast produces values that match no level, as a caller with a bad number would.
    const auto level = static_cast<Level::type>(c.level);
    EXPECT_THAT([&] { logger.isEnabled(level); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
    EXPECT_THAT([&] { logger.log(level, "x"); }, ThrowsMessage<std::runtime_error>(StrEq(c.message)));
  }
}

TEST(Logger, LoggersOfOneNameAreIndependent) {
  using ovra::logging::details::LoggerImpl;
  // Asking twice for one name gives two objects, so there is no shared registry of names.
  EXPECT_NE(LoggerImpl::getLoggerImpl("ovra.same"), LoggerImpl::getLoggerImpl("ovra.same"));
}

TEST(LogRecord, DisabledRecordFormatsNothing) {
  const Logger logger("ovra.test");
  {
    // The record is given a pointer to the logger, so the logger is declared outside this block
    // and outlives it.
    LogRecord record({&logger, Level::Error});
    record << "Index " << 42 << " exceeds " << std::string("limit") << 1.5;
    EXPECT_FALSE(record.enabled());
    // No stream exists even after five insertions, so a disabled record never pays for formatting.
    EXPECT_FALSE(record.hasStream());
  }
  EXPECT_THAT(
      [&] {
        LogRecord record({&logger, static_cast<Level::type>(7)});
      },
      ThrowsMessage<std::runtime_error>(StrEq("Invalid logging level (ordinal value: 7)")));
}

}  // namespace
