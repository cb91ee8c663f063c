#pragma once

#include <cmath>
#include <cstdint>

namespace ovra::algorithm::kova_projections {

// The intensity compression applied to image cells and plot values. Values
// outside the enumeration act as None.
enum class Transformation : std::int32_t {
  None = 0,
  SquareRoot = 1,
  Logarithm = 2,
};

// The logarithm continues below 1 as the straight line v - 1, which meets
// ln at 1 and keeps zero and small values finite.
inline double applyTransformation(Transformation transformation, double value) {
  switch (transformation) {
    case Transformation::SquareRoot:
      return std::sqrt(value);
    case Transformation::Logarithm:
      return value > 1.0 ? std::log(value) : value - 1.0;
    case Transformation::None:
      break;
  }
  return value;
}

}  // namespace ovra::algorithm::kova_projections
