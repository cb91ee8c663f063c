#include "calibration-core/utilities/serialize_vector.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration {

namespace {

constexpr const char* kVectorTag = "V1.0VectorDouble";
constexpr int kDigits = 18;

[[noreturn]] void failDeserialization() { OVRA_THROW(std::runtime_error("vector deserialization")); }

double parseSingleValue(const std::string& token) {
  std::istringstream is = text::classicInput(token);
  double value = 0;
  if (!(is >> value) || is.peek() != std::char_traits<char>::eof()) failDeserialization();
  return value;
}

}  // namespace

void SerializeVector(const std::vector<double>& values, std::ostream& os) {
  os << kVectorTag << ' ' << static_cast<std::uint64_t>(values.size()) << ' ';
  os.precision(kDigits);
  for (double value : values) os << value << ' ';
}

// Elements are appended as they are read, so memory follows the text, not the count it claims; on
// failure the caller's vector is left as it was.
void DeserializeVector(std::vector<double>& values, std::istream& is) {
  std::string token;
  is >> token;
  if (token == kVectorTag) {
    int count = 0;
    if (!(is >> count)) failDeserialization();
    if (count < 0) throw std::length_error("vector too long");
    std::vector<double> read;
    for (int i = 0; i < count; ++i) {
      double value = 0;
      if (!(is >> value)) failDeserialization();
      read.push_back(value);
    }
    values.swap(read);
    return;
  }
  if (token.empty()) failDeserialization();
  values.assign(1, parseSingleValue(token));
}

}  // namespace ovra::calibration
