#include <algorithm>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>

#include "foundation/diagnostics/throw.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

[[noreturn]] BOOST_NOINLINE void throwingSite() { OVRA_THROW(std::invalid_argument("bad argument")); }

TEST(Diagnostics, StackConventionKeepsMessageAndAttachesLocation) {
  try {
    throwingSite();
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "bad argument");
    const auto* boostError = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(boostError, nullptr);
    ASSERT_NE(boost::get_error_info<boost::throw_function>(*boostError), nullptr);
    EXPECT_THAT(*boost::get_error_info<boost::throw_function>(*boostError), HasSubstr("throwingSite"));
    EXPECT_THAT(*boost::get_error_info<boost::throw_file>(*boostError), HasSubstr("diagnostics_test.cpp"));
    const auto* trace = boost::get_error_info<ovra::diag::StackTraceInfo>(*boostError);
    ASSERT_NE(trace, nullptr);
    ASSERT_GE(trace->size(), 2u);
    EXPECT_THAT(trace->lines()[0], HasSubstr("foundation_tests"));
  }
}

TEST(Diagnostics, LocationConventionCarriesNoStack) {
  try {
    OVRA_THROW_LOCATED(std::runtime_error("plain"));
  } catch (const boost::exception& e) {
    EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    EXPECT_EQ(boost::get_error_info<ovra::diag::StackTraceInfo>(e), nullptr);
  }
}

TEST(Diagnostics, FrameLineUsesPlaceholdersForUnknownParts) {
  const void* pc = reinterpret_cast<const void*>(0x1234);
  const std::string line = ovra::diag::formatStackFrame(pc, "f()", 0, "", "/lib/m.so");
  EXPECT_THAT(line, StartsWith("0x1234: f() at line ??? in ??? in /lib/m.so"));
  EXPECT_EQ(ovra::diag::formatStackFrame(pc, "", 12, "a.cpp", ""), "0x1234:  at line 12 in a.cpp in ???");
}

TEST(Diagnostics, TraceTextEndsEveryLineWithLineFeed) {
  EXPECT_EQ(ovra::diag::to_string(ovra::diag::StackTrace{}), "");
  const auto trace = ovra::diag::captureStackTrace();
  const std::string text = ovra::diag::to_string(trace);
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), trace.size());
}

}  // namespace
