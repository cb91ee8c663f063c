#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::platform {

// What the platform can tell about one stack frame. Empty texts and a zero
// line mean "unknown".
struct FrameDescription {
  std::string symbol;
  std::uint32_t line = 0;
  std::string sourceFile;
  std::string modulePath;
};

// Return addresses of the calling thread's stack, innermost first, starting
// with the caller of this function. Cheap: nothing is resolved to text.
std::vector<const void*> captureCallerAddresses();

// Resolves one address to text. Costly; done only when a trace is read.
FrameDescription describeFrame(const void* address);

}  // namespace ovra::platform
