/*
 * Checks what an error carries about its origin, how a stack trace is written as text, and that
 * captures hold up in deep stacks and on several threads. One throwing convention attaches
 * location and stack, the other the location alone. Both keep the thrown type catchable, with the
 * extras read through boost::exception. throwingSite is the known origin whose name and position
 * several tests look for.
 */
#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/system/system_error.hpp>

#include "foundation/diagnostics/capture_failure.h"
#include "foundation/diagnostics/throw.h"

namespace {

using ovra::diag::StackTraceInfo;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Inlining would remove this function's own frame from the trace. The tests also compare its
// position in the file, so text added above it changes the expected number.
[[noreturn]] BOOST_NOINLINE void throwingSite() { OVRA_THROW(std::invalid_argument("bad argument")); }

TEST(Diagnostics, StackConventionKeepsMessageAndAttachesLocationAndStack) {
  try {
    throwingSite();
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "bad argument");
    // The error is caught by its standard type, which is unrelated to boost::exception, so only a
    // dynamic_cast can reach the attached data.
    const auto* boostError = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(boostError, nullptr);
    ASSERT_NE(boost::get_error_info<boost::throw_function>(*boostError), nullptr);
    EXPECT_THAT(*boost::get_error_info<boost::throw_function>(*boostError), HasSubstr("throwingSite"));
    EXPECT_THAT(*boost::get_error_info<boost::throw_file>(*boostError), EndsWith("diagnostics_test.cpp"));
    // This is where throwingSite stands in this file. The pattern for the second trace entry below
    // repeats the number, so both must change together.
    EXPECT_EQ(*boost::get_error_info<boost::throw_line>(*boostError), 25);
    const auto* trace = boost::get_error_info<StackTraceInfo>(*boostError);
    ASSERT_NE(trace, nullptr);
    // The checks below read entries 0 to 2.
    ASSERT_GE(trace->size(), 3u);
    // Innermost first: the capture itself, then the throw site, then its caller.
    EXPECT_THAT(trace->lines()[0], HasSubstr("ovra::diag::captureStackTrace()"));
    EXPECT_THAT(trace->lines()[1], HasSubstr("throwingSite()"));
    // MatchesRegex must match the whole entry, so the module path has to end in foundation_tests.
    EXPECT_THAT(trace->lines()[1], MatchesRegex(".* at line 25 in .*diagnostics_test\\.cpp in .*foundation_tests"));
    EXPECT_THAT(trace->lines()[2], HasSubstr("StackConventionKeepsMessageAndAttachesLocationAndStack"));
    EXPECT_THAT(boost::diagnostic_information(e),
                HasSubstr("[ovra::diag::StackTraceTag*] = " + ovra::diag::to_string(*trace)));
  }
}

TEST(Diagnostics, LocationConventionCarriesNoStack) {
  try {
    OVRA_THROW_LOCATED(std::runtime_error("plain"));
  } catch (const boost::exception& e) {
    EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    // A null pointer here means that no stack was attached.
    EXPECT_EQ(boost::get_error_info<StackTraceInfo>(e), nullptr);
  }
}

TEST(Diagnostics, FrameLineUsesPlaceholdersForUnknownParts) {
  const void* pc = reinterpret_cast<const void*>(0x1234);
  const struct {
    const char* symbol;
    unsigned line;
    const char* file;
    const char* module;
    const char* text;
  } cases[] = {
      {"f()", 0, "", "/lib/m.so", "0x1234: f() at line ??? in ??? in /lib/m.so"},
      {"", 12, "a.cpp", "", "0x1234:  at line 12 in a.cpp in ???"},
      {"g(int)", 7, "b.cpp", "/bin/x", "0x1234: g(int) at line 7 in b.cpp in /bin/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ovra::diag::formatStackFrame(pc, c.symbol, c.line, c.file, c.module), c.text);
}

TEST(Diagnostics, TraceTextEndsEveryLineWithLineFeed) {
  // An empty trace gives no text at all, not a lone line feed.
  EXPECT_EQ(ovra::diag::to_string(ovra::diag::StackTrace{}), "");
  const auto trace = ovra::diag::captureStackTrace();
  const std::string text = ovra::diag::to_string(trace);
  // As many line feeds as frames means that the last entry ends with one too.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), trace.size());
  EXPECT_THAT(text, StartsWith(trace.lines()[0] + "\n"));
}

// A trace taken `levels` calls deeper than the caller; the volatile read after
// the call keeps each level a real frame.
BOOST_NOINLINE std::size_t traceSizeBelow(int levels) {
  // The capture happens inside this function, so even level 0 counts one frame of it and each
  // further level adds exactly one.
  if (levels == 0) return ovra::diag::captureStackTrace().size();
  volatile int level = levels;
  const std::size_t size = traceSizeBelow(levels - 1);
  // The difference is zero and leaves the size unchanged. The addition still has to happen after
  // the recursive call, so that call cannot become a tail call that reuses the frame.
  return size + static_cast<std::size_t>(level - levels);
}

TEST(Diagnostics, DeepStacksAreKeptWhole) {
  const std::size_t base = traceSizeBelow(0);
  // Both calls start from this test, so the runner's frames cancel out and exactly 400 remain. A
  // fixed limit on the depth of a trace would show up here.
  EXPECT_EQ(traceSizeBelow(400), base + 400);
}

TEST(Diagnostics, AddressOutsideAnyModuleIsAllPlaceholders) {
  // The trace is built from a bare address that lies in no module, so the lookup of its parts
  // finds nothing.
  const ovra::diag::StackTrace trace({reinterpret_cast<const void*>(0x10)});
  EXPECT_EQ(trace.lines().at(0), "0x10:  at line ??? in ??? in ???");
}

TEST(Diagnostics, CapturesFromManyThreadsAreIndependent) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element without a lock and the
  // vector never reallocates under them.
  std::vector<std::string> firstLines(4);
  for (std::size_t i = 0; i < firstLines.size(); ++i)
    threads.emplace_back([&, i] {
      // The exception has to be caught within the thread, because one that leaves a thread
      // function ends the process.
      try {
        throwingSite();
      } catch (const boost::exception& e) {
        firstLines[i] = boost::get_error_info<StackTraceInfo>(e)->lines().at(1);
      }
    });
  // The strings may be read only after every writer has finished.
  for (auto& thread : threads) thread.join();
  for (const auto& line : firstLines) EXPECT_THAT(line, HasSubstr("throwingSite()"));
}

TEST(Diagnostics, CaptureFailureIsALocatedSystemError) {
  try {
    ovra::diag::throwCaptureFailure("Failed to load dll 'dbghelp.dll'", ENOENT);
    FAIL() << "no exception";
  } catch (const boost::system::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    EXPECT_EQ(e.code().category(), boost::system::system_category());
    // The text after the colon is the system's own description of the code, here ENOENT.
    EXPECT_STREQ(e.what(), "Failed to load dll 'dbghelp.dll': No such file or directory");
    const auto* boostError = dynamic_cast<const boost::exception*>(&e);
    ASSERT_NE(boostError, nullptr);
    EXPECT_NE(boost::get_error_info<boost::throw_line>(*boostError), nullptr);
    EXPECT_EQ(boost::get_error_info<StackTraceInfo>(*boostError), nullptr);
  }
}

}  // namespace
