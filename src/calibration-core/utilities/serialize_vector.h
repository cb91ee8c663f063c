#pragma once

#include <istream>
#include <ostream>
#include <vector>

namespace ovra::calibration {

// "V1.0VectorDouble " count " " and every element followed by " ". Leaves the stream at 18 significant
// digits, which later values written to it rely on.
void SerializeVector(const std::vector<double>& values, std::ostream& os);

// Reads one vector text, or the older form of a single number. A missing, short or malformed text
// fails with "vector deserialization", a negative count with "vector too long".
void DeserializeVector(std::vector<double>& values, std::istream& is);

}  // namespace ovra::calibration
