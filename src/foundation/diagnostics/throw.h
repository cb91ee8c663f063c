#pragma once

// The two throw conventions of the library, each one line at a throw site:
//
//   OVRA_THROW(std::runtime_error("..."));          function, file, line and stack
//   OVRA_THROW_LOCATED(std::invalid_argument("...")); function, file and line only
//
// OVRA_THROW captures the stack before the exception object is built, so the
// message is evaluated after the capture.

#include <boost/assert/source_location.hpp>
#include <boost/current_function.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include "foundation/diagnostics/stack_trace.h"

namespace ovra::diag {

template <class E>
[[noreturn]] void throwWithStackTrace(const E& e, const char* function, const char* file, int line,
                                      const StackTrace& trace) {
  boost::throw_exception(boost::enable_error_info(e) << boost::throw_function(function) << boost::throw_file(file)
                                                     << boost::throw_line(line) << StackTraceInfo(trace));
}

}  // namespace ovra::diag

#define OVRA_THROW(...)                                                                                     \
  do {                                                                                                      \
    const ::ovra::diag::StackTrace ovraTrace_ = ::ovra::diag::captureStackTrace();                          \
    ::ovra::diag::throwWithStackTrace(__VA_ARGS__, BOOST_CURRENT_FUNCTION, __FILE__, __LINE__, ovraTrace_); \
  } while (false)

#define OVRA_THROW_LOCATED(...) ::boost::throw_exception(__VA_ARGS__, BOOST_CURRENT_LOCATION)
