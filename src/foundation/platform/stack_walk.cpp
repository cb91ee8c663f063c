#include "foundation/platform/stack_walk.h"

#include <dlfcn.h>

#include <boost/config.hpp>

#include <boost/core/demangle.hpp>
#include <boost/stacktrace/stacktrace.hpp>

namespace ovra::platform {
namespace {

constexpr std::size_t kMaxFrames = 256;

}  // namespace

// Not inlined, so that the frame of the caller is always the first one kept.
BOOST_NOINLINE std::vector<const void*> captureCallerAddresses() {
  // Skip this function itself. Building the trace resolves nothing.
  const boost::stacktrace::stacktrace trace(1, kMaxFrames);
  std::vector<const void*> addresses;
  addresses.reserve(trace.size());
  for (const auto& frame : trace) addresses.push_back(frame.address());
  return addresses;
}

FrameDescription describeFrame(const void* address) {
  FrameDescription description;
  Dl_info info{};
  if (address != nullptr && dladdr(address, &info) != 0) {
    if (info.dli_fname != nullptr) description.modulePath = info.dli_fname;
    if (info.dli_sname != nullptr) description.symbol = boost::core::demangle(info.dli_sname);
  }
  return description;
}

}  // namespace ovra::platform
