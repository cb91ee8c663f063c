/*
 * Finds the masses on which a time-of-flight law can be used as a one-to-one map. The coefficient
 * readers copy the terms and the shift out of a model's constants, and the range function turns
 * them into a polynomial in the square root of the shifted mass and looks up its monotonic
 * stretch. The clamp then tests that stretch against the model's own conversions and pulls the
 * ends inward.
 */
#include "calibration-core/transformation/tof/tof_mass_ranges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <vigra/polynomial.hxx>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/tof/tof_time_polynomial.h"
#include "math/polynomials/monotonic_range.h"

namespace ovra::calibration::Transformation {
namespace {

constexpr double kSmallestStep = 0.1;
constexpr double kRelativeStep = 1e-5;

// An exception from either conversion counts like a false return, so the loops below can probe
// masses that the model rejects.
bool notInvertible(const ICalibrationTransformator& transformator, double mass) {
  try {
    double roundTrip = 0;
    return !transformator.RawToMass(transformator.MassToRaw(mass), roundTrip);
  } catch (...) {
    return true;
  }
}

// Stepping away from infinity never moves, so an infinite end becomes the largest double first;
// NaN passes through unchanged.
double finite(double value) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (std::isinf(value)) return value < 0 ? -kLargest : kLargest;
  return value;
}

double stepAt(double mass) { return std::max(kSmallestStep, kRelativeStep * std::fabs(mass)); }

}  // namespace

TofCoefficients tof1Coefficients(const ICalibrationTransformator& transformator) {
  const auto functional = transformator.GetFunctionalConstants();
  // The reference cast throws std::bad_cast when the constants belong to another family.
  const auto& tof = dynamic_cast<const ICalibrationConstantsFunctionalTOF1&>(*functional);
  return {{tof.GetC0(), tof.GetC1(), tof.GetC2()}, 0.0};
}

TofCoefficients tof2Coefficients(const ICalibrationTransformator& transformator) {
  const auto functional = transformator.GetFunctionalConstants();
  const auto& tof2 = dynamic_cast<const ICalibrationConstantsFunctionalTOF2&>(*functional);
  return {{tof2.GetC0(), tof2.GetC1(), tof2.GetC2(), tof2.GetC3()}, tof2.GetMassShift()};
}

std::pair<double, double> tofMonotonicMassRange(const std::vector<double>& coefficients, double mass, double shift) {
  return monotonicPolyShiftedSqrtRange(tofTimePolynomial(coefficients), mass, shift);
}

std::pair<double, double> clampMonotonicRange(const ICalibrationTransformator& transformator,
                                              std::pair<double, double> range) {
  auto& [lower, upper] = range;
  if (lower == upper) return range;
  if (notInvertible(transformator, lower)) {
    lower = finite(lower);
    // With the range 0 to 0.25 and no invertible mass, lower goes 0.1, 0.2 and is then cut back to
    // 0.25, so the range ends as a single point.
    while (lower != upper && notInvertible(transformator, lower)) {
      lower = lower + stepAt(lower);
      if (lower > upper) lower = upper;
    }
  }
  if (notInvertible(transformator, upper)) {
    upper = finite(upper);
    while (lower != upper && notInvertible(transformator, upper)) {
      upper = upper - stepAt(upper);
      // The negated test also catches a NaN upper end, which would otherwise keep the loop
      // running.
      if (!(upper > lower)) upper = lower;
    }
  }
  return range;
}

}  // namespace ovra::calibration::Transformation
