#pragma once

#include <istream>
#include <sstream>
#include <string>

namespace ovra::calibration::Constants {

// Digits that let a double be read back to the same bits.
inline constexpr int kSerializationDigits = 18;

// A stream in the classic locale: text forms are read by other programs and must not follow the host.
inline std::ostringstream classicOutput() {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  return os;
}

inline std::ostringstream serializationOutput() {
  std::ostringstream os = classicOutput();
  os.precision(kSerializationDigits);
  return os;
}

inline std::istringstream classicInput(const std::string& text) {
  std::istringstream is(text);
  is.imbue(std::locale::classic());
  return is;
}

// A value that cannot be read is taken as 0.
template <class T>
T readValue(std::istream& is) {
  T value{};
  is >> value;
  return value;
}

// The rest of the current line: what follows the values just read.
inline std::string restOfLine(std::istream& is) {
  std::string rest;
  std::getline(is, rest, '\n');
  return rest;
}

}  // namespace ovra::calibration::Constants
