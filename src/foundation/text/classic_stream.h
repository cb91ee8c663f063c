#pragma once

#include <locale>
#include <sstream>
#include <string>

namespace ovra::text {

// Streams in the classic "C" locale. Texts that the library writes or parses
// (calibration text forms, SQL, messages) must not take the decimal point or
// digit grouping of whatever locale the host process has set.
inline std::ostringstream classicOutput() {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  return stream;
}

inline std::istringstream classicInput(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  return stream;
}

}  // namespace ovra::text
