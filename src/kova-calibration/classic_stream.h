#pragma once

#include <locale>
#include <sstream>

namespace ovra::calibration::kova {

// A text stream with the classic "C" locale, so that printed numbers never
// take the decimal point or digit grouping of the host process's locale.
inline std::ostringstream classicStream() {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  return stream;
}

}  // namespace ovra::calibration::kova
