#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/exception/error_info.hpp>

namespace ovra::diag {

// A captured call stack, innermost frame first. Capturing keeps only the
// addresses; their text is worked out the first time the trace is read, since
// resolving symbols costs thousands of times more than the capture.
class StackTrace {
 public:
  StackTrace() = default;
  explicit StackTrace(std::vector<const void*> addresses);

  std::size_t size() const { return addresses_.size(); }
  bool empty() const { return addresses_.empty(); }

  // One text line per frame (see formatStackFrame).
  const std::vector<std::string>& lines() const;

 private:
  std::vector<const void*> addresses_;
  // Filled on first reading, under the capture lock, and shared between
  // copies made after that.
  mutable std::shared_ptr<const std::vector<std::string>> lines_;
};

struct StackTraceTag {};
using StackTraceInfo = boost::error_info<StackTraceTag, StackTrace>;

// The stack of the calling thread; its first frame is this function's own.
// Captures of all threads are serialised. When the stack cannot be walked,
// throws boost::system::system_error with its function, file and line.
StackTrace captureStackTrace();

// The lines joined, each followed by a line feed. Found by Boost Exception
// through argument-dependent lookup when it renders error information.
std::string to_string(const StackTrace& trace);

// "address: symbol at line N in file in module", with "???" for unknown parts.
std::string formatStackFrame(const void* programCounter, const std::string& symbol, unsigned line,
                             const std::string& sourceFile, const std::string& modulePath);

}  // namespace ovra::diag
