#include "foundation/diagnostics/stack_trace.h"

#include <locale>
#include <memory>
#include <mutex>
#include <sstream>

#include <boost/config.hpp>

#include "foundation/diagnostics/capture_failure.h"
#include "foundation/lifetime/immortal.h"
#include "foundation/platform/fork_locks.h"
#include "foundation/platform/stack_walk.h"

namespace ovra::diag {
namespace {

// Serialises captures and the resolution of traces: the symbol services of
// some platforms are not safe for concurrent use.
std::recursive_mutex& captureLock() {
  static lifetime::Immortal<std::recursive_mutex> lock;
  return *lock;
}

// Made while the library loads, before any thread can throw.
[[maybe_unused]] const std::recursive_mutex& lockMadeAtLoad = captureLock();

// A capture that a parent thread was in at the fork would leave the lock held
// in the child, and the state of the symbol services half changed. The child's
// thread is a stranger to a lock that the parent's thread took, so the child
// starts from a new one.
void takeCaptureLock() { captureLock().lock(); }
void releaseCaptureLock() { captureLock().unlock(); }
void renewCaptureLock() { std::construct_at(&captureLock()); }

[[maybe_unused]] const bool captureLockHeldAcrossFork = platform::holdAcrossFork(
    platform::ForkLockPlace::StackCapture, {takeCaptureLock, releaseCaptureLock, renewCaptureLock});

// The lines of an empty trace. Made while the library loads, so that a fork
// can never catch it half made.
const lifetime::Immortal<std::vector<std::string>> kNoLines;

std::vector<std::string> resolve(const std::vector<const void*>& addresses) {
  std::vector<std::string> lines;
  lines.reserve(addresses.size());
  for (const void* address : addresses) {
    const auto frame = platform::describeFrame(address);
    lines.push_back(formatStackFrame(address, frame.symbol, frame.line, frame.sourceFile, frame.modulePath));
  }
  return lines;
}

}  // namespace

StackTrace::StackTrace(std::vector<const void*> addresses) : addresses_(std::move(addresses)) {}

const std::vector<std::string>& StackTrace::lines() const {
  if (addresses_.empty()) return *kNoLines;
  std::lock_guard guard(captureLock());
  if (!lines_) lines_ = std::make_shared<const std::vector<std::string>>(resolve(addresses_));
  return *lines_;
}

BOOST_NOINLINE StackTrace captureStackTrace() {
  std::lock_guard guard(captureLock());
  platform::CaptureFailure failure;
  auto addresses = platform::captureCallerAddresses(failure);
  if (!failure.message.empty()) throwCaptureFailure(failure.message, failure.systemErrorCode);
  return StackTrace(std::move(addresses));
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
