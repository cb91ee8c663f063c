#pragma once

#include <istream>
#include <sstream>
#include <string>

#include "foundation/text/classic_stream.h"

namespace ovra::calibration::Constants {

using ovra::text::classicInput;
using ovra::text::classicOutput;

// Digits that let a double be read back to the same bits.
inline constexpr int kSerializationDigits = 18;

inline std::ostringstream serializationOutput() {
  std::ostringstream os = classicOutput();
  os.precision(kSerializationDigits);
  return os;
}

// A value that cannot be read is taken as 0.
template <class T>
T readValue(std::istream& is) {
  T value{};
  is >> value;
  return value;
}

// The rest of the current line: what follows the values just read. A stream
// that is used up gives an empty rest, never the text it was opened on.
inline std::string restOfLine(std::istream& is) {
  std::string rest;
  std::getline(is, rest, '\n');
  return rest;
}

}  // namespace ovra::calibration::Constants
