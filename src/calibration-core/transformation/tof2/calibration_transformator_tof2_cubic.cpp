#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <vigra/polynomial.hxx>

#include "calibration-core/transformation/tof/tof_mass_ranges.h"
#include "calibration-core/transformation/tof/tof_time_polynomial.h"
#include "calibration-core/transformation/tof2/find_zero_in_range.h"
#include "foundation/diagnostics/throw.h"
#include "math/polynomials/monotonic_range.h"
#include "math/polynomials/polynomial_roots.h"

namespace ovra::calibration::Transformation {
namespace {

constexpr double kTimeScale = 1e12;
constexpr double kLargestMass = std::numeric_limits<double>::max();
// The usable range starts one mass unit inside the exact monotonic ends.
constexpr double kEndMargin = 1.0;
constexpr unsigned kMaxZeroIterations = 1000;
constexpr int kCoefficientDigits = 20;

std::vector<double> quadraticPart(std::vector<double> coefficients) {
  coefficients.resize(3);
  return coefficients;
}

}  // namespace

CalibrationTransformatorTOF2Cubic::CalibrationTransformatorTOF2Cubic(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical), 0.0, nullptr) {}

CalibrationTransformatorTOF2Cubic::CalibrationTransformatorTOF2Cubic(const CalibrationTransformatorTOF2Cubic& other)
    : TofTransformator(kDegree, other) {}

MassRange CalibrationTransformatorTOF2Cubic::monotonicMassRange(double mass) const {
  const auto coefficients = tof2Coefficients(*this);
  return tofMonotonicMassRange(coefficients.c, mass, coefficients.shift);
}

MassRange CalibrationTransformatorTOF2Cubic::usableMassRange(double massInside, double acceptableError) const {
  const auto [lo, hi] = getUsableMonotonicMassRange(massInside);
  if (lo == hi) return {lo, hi};
  const auto [tlo, thi] = getUsableMonotonicTimeRange({lo, hi});
  // Time ranges that do not overlap mean a bad quadratic approximation.
  if (tlo >= thi) return {0.0, 0.0};
  const double mlo = exactRawToMass(tlo, lo, hi);
  const double mhi = std::isinf(thi) ? kLargestMass : exactRawToMass(thi, lo, hi);

  double lower = mlo + kEndMargin;
  double upper = mhi - kEndMargin;
  if (lower >= upper) lower = upper = (mhi + mlo) * 0.5;
  if (upper == lower || acceptableError == 0) return {lower, upper};

  const RoundTripErrorObjective roundTripError{*this, acceptableError};
  if (roundTripError(massInside) > 0)
    OVRA_THROW(
        std::runtime_error("usableMassRange(): round-trip error at specified mass inside range already too large"));
  if (roundTripError(lower) > 0)
    lower = findZeroInRange(lower, massInside, roundTripError, 0, kMaxZeroIterations, nullptr);
  if (roundTripError(upper) > 0)
    upper = findZeroInRange(massInside, upper, roundTripError, 0, kMaxZeroIterations, nullptr);
  return {lower, upper};
}

MassRange CalibrationTransformatorTOF2Cubic::getUsableMonotonicMassRange(double massInside) const {
  const auto coefficients = tof2Coefficients(*this);
  const auto [alo, ahi] =
      monotonicPolyShiftedSqrtRange(tofTimePolynomial(quadraticPart(coefficients.c)), massInside, coefficients.shift);
  const auto [elo, ehi] = static_cast<const ICalibrationTransformator&>(*this).monotonicMassRange(massInside);
  const double lo = elo > alo ? elo : alo;
  double hi = ahi > ehi ? ehi : ahi;
  if (lo > hi) hi = lo;
  return {lo, hi};
}

MassRange CalibrationTransformatorTOF2Cubic::getUsableMonotonicTimeRange(const MassRange& massRange) const {
  const auto [mlo, mhi] = massRange;
  const double approxHigh = approximateMassToRaw(mhi);
  const double approxLow = approximateMassToRaw(mlo);
  const ICalibrationTransformator& exact = *this;
  const double exactHigh = exact.MassToRaw(mhi);
  const double exactLow = exact.MassToRaw(mlo);
  return {exactLow > approxLow ? exactLow : approxLow, approxHigh > exactHigh ? exactHigh : approxHigh};
}

double CalibrationTransformatorTOF2Cubic::approximateMassToRaw(double mass) const {
  const auto coefficients = tof2Coefficients(*this);
  const auto& c = coefficients.c;
  const double s = std::sqrt(mass + coefficients.shift);
  return (s * c[2] + std::sqrt(kTimeScale / c[1])) * s + c[0];
}

double CalibrationTransformatorTOF2Cubic::exactRawToMass(double raw, double massLow, double massHigh) const {
  const auto coefficients = tof2Coefficients(*this);
  const vigra::Polynomial<double> time = tofTimePolynomial(coefficients.c);
  std::vector<double> r(time.begin(), time.end());
  r[0] = coefficients.c[0] - raw;
  while (r.size() > 1 && r.back() == 0) r.pop_back();
  if (r.size() < 3) OVRA_THROW(std::runtime_error("Failed to determine roots of polynomial: order < 2."));

  std::vector<double> roots;
  math::polynomialRealRoots(r.size(), r.data(), roots);
  for (const double root : roots) {
    if (root < 0) continue;
    const double mass = root * root - coefficients.shift;
    if (massLow <= mass && mass <= massHigh) return mass;
  }
  // Round-off: no root lands inside; take the boundary whose time is nearer.
  const ICalibrationTransformator& exact = *this;
  const double timeLow = exact.MassToRaw(massLow);
  const double timeHigh = exact.MassToRaw(massHigh);
  return (timeHigh + timeLow) * 0.5 > raw ? massLow : massHigh;
}

std::string CalibrationTransformatorTOF2Cubic::coefficientsToString() const {
  const auto coefficients = tof2Coefficients(*this);
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(kCoefficientDigits);
  for (const double c : coefficients.c) text << c << ' ';
  text << coefficients.shift;
  return text.str();
}

std::string pairToString(const MassRange& range) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "[ " << range.first << " / " << range.second << " ]";
  return text.str();
}

double RoundTripErrorObjective::operator()(double mass) const {
  return std::fabs(transformator.RawToMass(transformator.MassToRaw(mass)) - mass) - acceptableError;
}

}  // namespace ovra::calibration::Transformation
