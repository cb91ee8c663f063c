/*
 * Implements the third-order shifted model and works out where its approximate inversion can be
 * used. The usable range starts as the overlap of the masses on which the cubic law and its
 * quadratic part both increase. That overlap is carried over to flight times, cut to the times
 * both laws reach, and turned back into masses through the real roots of the cubic. A margin and a
 * search on the round-trip error then narrow the ends. Coefficients are read anew from the
 * constants in each step, so nothing is cached between calls.
 */
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <vigra/polynomial.hxx>

#include "calibration-core/transformation/tof/tof_mass_ranges.h"
#include "calibration-core/transformation/tof/tof_time_polynomial.h"
#include "calibration-core/transformation/tof2/find_zero_in_range.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/logger/log_record.h"
#include "foundation/text/classic_stream.h"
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

constexpr const char* kLoggerName = "ovra.calibration_core.CalibrationTransformatorTOF2Cubic";
constexpr int kRootDigits = 16;
constexpr int kTimeDigits = 20;

// Writes a record only when its level is enabled, so that nothing is formatted
// for a disabled one.
template <class Write>
void logAt(const logging::Logger& logger, logging::Level::type level, Write write) {
  logging::LogRecord record({&logger, level});
  if (record.enabled()) write(record);
}

template <class Write>
void trace(const logging::Logger& logger, Write write) {
  logAt(logger, logging::Level::Trace, write);
}

// Formatting into a separate stream keeps the raised precision away from the record that the text
// is written to.
std::string withDigits(double value, int digits) {
  auto text = ovra::text::classicOutput();
  text.precision(digits);
  text << value;
  return text.str();
}

// The vector is taken by value, so dropping c3 here leaves the caller's coefficients whole.
std::vector<double> quadraticPart(std::vector<double> coefficients) {
  coefficients.resize(3);
  return coefficients;
}

}  // namespace

CalibrationTransformatorTOF2Cubic::CalibrationTransformatorTOF2Cubic(
    std::shared_ptr<ICalibrationConstantsFunctionalTOF2> functional,
    std::shared_ptr<ICalibrationConstantsPhysicalTOF> physical)
    : TofTransformator(kDegree, std::move(functional), std::move(physical)), logger_(kLoggerName) {}

CalibrationTransformatorTOF2Cubic::CalibrationTransformatorTOF2Cubic(const CalibrationTransformatorTOF2Cubic& other)
    : TofTransformator(kDegree, other), logger_(kLoggerName) {}

MassRange CalibrationTransformatorTOF2Cubic::monotonicMassRange(double mass) const {
  const auto coefficients = tof2Coefficients(*this);
  return tofMonotonicMassRange(coefficients.c, mass, coefficients.shift);
}

// Each stage relies on the one before: the time range needs masses where both laws increase, and
// the inversion needs times that both laws reach. Equal ends mean that no range is left.
MassRange CalibrationTransformatorTOF2Cubic::usableMassRange(double massInside, double acceptableError) const {
  trace(logger_, [&](auto& r) {
    r << "usableMassRange() for " << coefficientsToString() << ", mass_inside = " << massInside
      << ", acceptable_error = " << acceptableError;
  });
  const auto [lo, hi] = getUsableMonotonicMassRange(massInside);
  if (lo == hi) return {lo, hi};
  const auto [tlo, thi] = getUsableMonotonicTimeRange({lo, hi});
  if (tlo >= thi) {
    logAt(logger_, logging::Level::Warning,
          [](auto& r) { r << "Usable time ranges don't overlap. Bad quadratic approximation."; });
    return {0.0, 0.0};
  }
  const double mlo = exactRawToMass(tlo, lo, hi);
  // An infinite time has no root to solve for, so the largest double stands for an open upper end.
  const double mhi = std::isinf(thi) ? kLargestMass : exactRawToMass(thi, lo, hi);
  trace(logger_, [&](auto& r) { r << pairToString({mlo, mhi}); });

  double lower = mlo + kEndMargin;
  double upper = mhi - kEndMargin;
  // If the margins cross, the middle is returned as a single point: ends 100 and 101.5 give 101
  // and 100.5, so both become 100.75.
  if (lower >= upper) lower = upper = (mhi + mlo) * 0.5;
  // An acceptable error of 0 switches the round-trip search off rather than asking for a perfect
  // inversion.
  if (upper == lower || acceptableError == 0) return {lower, upper};

  const RoundTripErrorObjective roundTripError{*this, acceptableError};
  // The searches below need a sign change, so the objective must not be positive at the inner mass
  // while it is positive at the end being moved.
  if (roundTripError(massInside) > 0)
    OVRA_THROW(
        std::runtime_error("usableMassRange(): round-trip error at specified mass inside range already too large"));
  if (roundTripError(lower) > 0) {
    trace(logger_, [](auto& r) { r << "need to restrict left-hand end of allowed range"; });
    // With tolerance 0 the search runs until the bracket is down to rounding size, an exact zero
    // is hit or the iteration limit is reached. It throws unless lower is below massInside.
    lower = findZeroInRange(lower, massInside, roundTripError, 0, kMaxZeroIterations, nullptr);
  }
  if (roundTripError(upper) > 0) {
    trace(logger_, [](auto& r) { r << "need to restrict right-hand end of allowed range"; });
    // Here massInside is the left end of the bracket, so it must be below upper.
    upper = findZeroInRange(massInside, upper, roundTripError, 0, kMaxZeroIterations, nullptr);
  }
  trace(logger_, [&](auto& r) { r << "Restricted round-trip error => " << pairToString({lower, upper}); });
  return {lower, upper};
}

MassRange CalibrationTransformatorTOF2Cubic::getUsableMonotonicMassRange(double massInside) const {
  trace(logger_, [&](auto& r) { r << "getUsableMonotonicMassRange(" << massInside << ")"; });
  const auto coefficients = tof2Coefficients(*this);
  // This is the range of the law with c3 dropped; the range of the full cubic follows, and the two
  // are intersected.
  const MassRange approx =
      monotonicPolyShiftedSqrtRange(tofTimePolynomial(quadraticPart(coefficients.c)), massInside, coefficients.shift);
  trace(logger_, [&](auto& r) { r << "monotonic range approx = " << pairToString(approx); });
  const MassRange exact = static_cast<const ICalibrationTransformator&>(*this).monotonicMassRange(massInside);
  const double lo = exact.first > approx.first ? exact.first : approx.first;
  double hi = approx.second > exact.second ? exact.second : approx.second;
  trace(logger_, [&](auto& r) { r << "       monotonic range = " << pairToString({lo, hi}); });
  // Disjoint ranges collapse to one point, which usableMassRange takes as its signal to stop
  // early.
  if (lo > hi) hi = lo;
  return {lo, hi};
}

MassRange CalibrationTransformatorTOF2Cubic::getUsableMonotonicTimeRange(const MassRange& massRange) const {
  const double mlo = massRange.first;
  const double mhi = massRange.second;
  trace(logger_, [&](auto& r) { r << "getUsableMonotonicTimeRange(" << mlo << ", " << mhi << ")"; });
  const double approxHigh = approximateMassToRaw(mhi);
  const double approxLow = approximateMassToRaw(mlo);
  trace(logger_, [&](auto& r) { r << "     time range approx = " << pairToString({approxLow, approxHigh}); });
  const ICalibrationTransformator& exact = *this;
  const double exactHigh = exact.MassToRaw(mhi);
  const double exactLow = exact.MassToRaw(mlo);
  trace(logger_, [&](auto& r) { r << "      time range exact = " << pairToString({exactLow, exactHigh}); });
  // The later start and the earlier end are kept: exact times 10 to 90 and approximate times 12 to
  // 95 give 12 to 90. Times that don't overlap come back reversed, and usableMassRange checks for
  // that.
  const MassRange usable{exactLow > approxLow ? exactLow : approxLow, approxHigh > exactHigh ? exactHigh : approxHigh};
  trace(logger_, [&](auto& r) { r << "     usable time range = " << pairToString(usable); });
  return usable;
}

// Evaluates the quadratic by Horner's scheme in s. With c0 = 1, c1 = 250000, c2 = 3 and a shifted
// mass of 100, s is 10 and the time is (30 + 2000) * 10 + 1 = 20301. A negative shifted mass gives
// NaN.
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
  // Subtracting the wanted time from the constant term makes the roots the values of s at which
  // the law reaches that time.
  r[0] = coefficients.c[0] - raw;
  while (r.size() > 1 && r.back() == 0) r.pop_back();
  // Zero leading terms have been trimmed by now, so a model with c3 = 0 is still solved as a
  // quadratic, while one with c2 = 0 as well throws.
  if (r.size() < 3) OVRA_THROW(std::runtime_error("Failed to determine roots of polynomial: order < 2."));

  std::vector<double> roots;
  math::polynomialRealRoots(r.size(), r.data(), roots);
  for (const double root : roots) {
    // A negative root must go before squaring: -10 would otherwise yield the same mass as 10
    // without being a square root of a mass.
    if (root < 0) continue;
    const double mass = root * root - coefficients.shift;
    if (massLow <= mass && mass <= massHigh) return mass;
  }
  // Round-off: no root lands inside; take the boundary whose time is nearer.
  trace(logger_, [&](auto& r) {
    r << "Round-off handling; roots = ";
    for (const double root : roots) r << withDigits(root, kRootDigits) << " ";
  });
  const ICalibrationTransformator& exact = *this;
  const double timeLow = exact.MassToRaw(massLow);
  const double timeHigh = exact.MassToRaw(massHigh);
  trace(logger_, [&](auto& r) {
    r << "- time = " << withDigits(raw, kTimeDigits) << ", " << withDigits(timeLow, kTimeDigits) << ", "
      << withDigits(timeHigh, kTimeDigits);
  });
  // Comparing with the middle picks the nearer end as long as the time rises with mass: for end
  // times 100 and 200, a raw value of 99.9 takes the lower mass and exactly 150 takes the upper.
  const bool lower = (timeHigh + timeLow) * 0.5 > raw;
  trace(logger_, [&](auto& r) { r << "- choosing " << (lower ? "lower" : "upper") << " boundary."; });
  return lower ? massLow : massHigh;
}

std::string CalibrationTransformatorTOF2Cubic::coefficientsToString() const {
  const auto coefficients = tof2Coefficients(*this);
  auto text = ovra::text::classicOutput();
  text.precision(kCoefficientDigits);
  for (const double c : coefficients.c) text << c << ' ';
  text << coefficients.shift;
  return text.str();
}

std::string pairToString(const MassRange& range) {
  auto text = ovra::text::classicOutput();
  text << "[ " << range.first << " / " << range.second << " ]";
  return text.str();
}

// If mass 1000 comes back as 1000.03 and 0.01 is acceptable, the result is about 0.02, so
// usableMassRange has to move that end.
double RoundTripErrorObjective::operator()(double mass) const {
  return std::fabs(transformator.RawToMass(transformator.MassToRaw(mass)) - mass) - acceptableError;
}

}  // namespace ovra::calibration::Transformation
