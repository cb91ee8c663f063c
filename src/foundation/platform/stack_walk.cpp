// Frame resolution comes from Boost's libbacktrace-based library rather than
// its header-only form, which can only ask the dynamic linker and so misses
// every symbol that is not exported.
#define BOOST_STACKTRACE_LINK

#include "foundation/platform/stack_walk.h"

#include <dlfcn.h>

#include <boost/config.hpp>
#include <boost/core/demangle.hpp>
#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/stacktrace.hpp>

namespace ovra::platform {
namespace {

// A trace keeps every frame down to the bottom of the stack.
constexpr std::size_t kAllFrames = static_cast<std::size_t>(-1);

// Every address kept is a return address, which for a call at the very end of
// a function (one that never returns) already lies in the next function. The
// call instruction itself is one byte earlier or more.
const void* callSite(const void* returnAddress) {
  return static_cast<const void*>(static_cast<const char*>(returnAddress) - 1);
}

std::string moduleSymbol(const Dl_info& info) {
  return info.dli_sname != nullptr ? boost::core::demangle(info.dli_sname) : std::string();
}

}  // namespace

// Not inlined, so that the frame of the caller is always the first one kept.
// The unwinder here needs nothing loaded or initialised, so nothing can fail;
// a walk that finds no frames gives an empty trace.
BOOST_NOINLINE std::vector<const void*> captureCallerAddresses(CaptureFailure&) {
  // Skip this function itself. Building the trace resolves nothing.
  const boost::stacktrace::stacktrace trace(1, kAllFrames);
  std::vector<const void*> addresses;
  addresses.reserve(trace.size());
  for (const auto& frame : trace) addresses.push_back(frame.address());
  return addresses;
}

FrameDescription describeFrame(const void* address) {
  FrameDescription description;
  if (address == nullptr) return description;
  const boost::stacktrace::frame frame(callSite(address));
  description.symbol = frame.name();
  description.sourceFile = frame.source_file();
  description.line = static_cast<std::uint32_t>(frame.source_line());
  Dl_info info{};
  if (dladdr(callSite(address), &info) != 0) {
    if (info.dli_fname != nullptr) description.modulePath = info.dli_fname;
    // Without debug information or a symbol table the exported name is all there is.
    if (description.symbol.empty()) description.symbol = moduleSymbol(info);
  }
  return description;
}

}  // namespace ovra::platform
