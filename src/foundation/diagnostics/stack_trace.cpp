#include "foundation/diagnostics/stack_trace.h"

#include <locale>
#include <mutex>
#include <sstream>

#include <boost/config.hpp>

#include "foundation/platform/stack_walk.h"

namespace ovra::diag {
namespace {

// Captures are serialised: symbol lookup on some platforms is not thread safe.
std::recursive_mutex& captureLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

StackTrace::StackTrace(std::vector<const void*> addresses) : addresses_(std::move(addresses)) {}

const std::vector<std::string>& StackTrace::lines() const {
  static const std::vector<std::string> kNoLines;
  if (addresses_.empty()) return kNoLines;
  std::lock_guard guard(captureLock());
  if (!lines_) {
    auto lines = std::make_shared<std::vector<std::string>>();
    lines->reserve(addresses_.size());
    for (const void* address : addresses_) {
      const auto frame = platform::describeFrame(address);
      lines->push_back(formatStackFrame(address, frame.symbol, frame.line, frame.sourceFile, frame.modulePath));
    }
    // Copies made before this point resolve on their own; that is harmless.
    const_cast<StackTrace*>(this)->lines_ = std::move(lines);
  }
  return *lines_;
}

BOOST_NOINLINE StackTrace captureStackTrace() {
  std::lock_guard guard(captureLock());
  return StackTrace(platform::captureCallerAddresses());
}

std::string to_string(const StackTrace& trace) {
  std::string text;
  for (const auto& line : trace.lines()) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string formatStackFrame(const void* programCounter, const std::string& symbol, unsigned line,
                             const std::string& sourceFile, const std::string& modulePath) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << programCounter << ": " << symbol << " at line ";
  if (line == 0)
    out << "???";
  else
    out << line;
  out << " in " << (sourceFile.empty() ? "???" : sourceFile);
  out << " in " << (modulePath.empty() ? "???" : modulePath);
  return out.str();
}

}  // namespace ovra::diag
