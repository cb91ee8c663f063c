#pragma once

#include <string>

namespace ovra::diag {

// Throws the error of a failed stack capture: a boost::system::system_error
// with the operating system's code in the system category, whose what() is
// the message, ": " and the system's text for the code. It carries function,
// file and line but no stack, which could not be had.
[[noreturn]] void throwCaptureFailure(const std::string& message, int systemErrorCode);

}  // namespace ovra::diag
