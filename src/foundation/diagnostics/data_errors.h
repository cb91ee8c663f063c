#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The exception types of damaged or unexpected input. Callers that want to
// tell damaged input apart from other failures catch CorruptDataError (which
// covers the frame and scan forms) before std::runtime_error.

namespace ovra::io::calibration {

class CorruptDataError : public std::runtime_error {
 public:
  explicit CorruptDataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ovra::io::calibration

namespace ovra::io::kova {

using calibration::CorruptDataError;

class CorruptFrameDataError : public CorruptDataError {
 public:
  CorruptFrameDataError(std::int64_t frameId, const char* message);
};

class CorruptScanDataError : public CorruptDataError {
 public:
  CorruptScanDataError(std::int64_t frameId, std::uint32_t scan, const char* message);
};

// A recalibration state that was asked for by name but is not stored.
class CalibrationStateError : public std::runtime_error {
 public:
  explicit CalibrationStateError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ovra::io::kova

namespace ovra::io::lzf {

// Raised by the LZF decompressor on a corrupt stream; scan decoding turns it
// into a CorruptScanDataError, so it never leaves the library.
class InvalidInputStream : public std::invalid_argument {
 public:
  InvalidInputStream() : std::invalid_argument("Invalid input stream") {}
};

}  // namespace ovra::io::lzf
