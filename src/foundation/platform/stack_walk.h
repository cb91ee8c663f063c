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

// Why a capture could not be made: a message and the operating system's
// error code for it. A walker that must load or initialise services first
// reports "Failed to load dll '<name>'", "Failed to load function '<name>'",
// "Failed to initialize symbol context" or "SymRefreshModuleList failure".
struct CaptureFailure {
  std::string message;
  int systemErrorCode = 0;
};

// Return addresses of the calling thread's stack, innermost first, starting
// with the caller of this function. Cheap: nothing is resolved to text.
// Fills failure (leaving its message non-empty) and returns nothing when the
// stack cannot be walked.
std::vector<const void*> captureCallerAddresses(CaptureFailure& failure);

// Resolves one address taken by captureCallerAddresses to text. Costly; done
// only when a trace is read. Symbol, file and line come from the modules'
// symbol tables and debug information, read in this process.
FrameDescription describeFrame(const void* address);

}  // namespace ovra::platform
