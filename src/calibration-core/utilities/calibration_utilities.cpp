/*
 * Measures how well a transformator maps raw values to reference masses, and finds or sets up
 * particular decorators in its chain. The deviation methods share one path: squaredResiduals
 * converts the raws and sums the squares of a chosen residual, then standardDeviation or
 * correctedStandardDeviation turns sum and count into the result. The residual function is what
 * separates the absolute from the ppm variants. The index bounds and zuv methods share
 * findInChain, which walks the decorators from the outside inwards. A null shared transformator
 * throws before any work starts.
 */
#include "calibration-core/utilities/calibration_utilities.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include <boost/make_shared.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

boost::shared_ptr<ICalibrationUtilities> makeCalibrationUtilities() {
  return boost::make_shared<Utilities::CalibrationUtilities>();
}

namespace Utilities {

namespace {

// Turns a relative error into parts per million.
constexpr double kPpm = 1000000;
// What the statistics report when they cannot be computed.
constexpr double kFailed = -1;

using Residual = double (*)(double reference, double mass);

// The sign of a residual has no effect on the statistics, because squaredResiduals squares it.
double massResidual(double reference, double mass) { return reference - mass; }

// A reference that is zero, negative or NaN adds nothing to the sum, but its pair still counts in
// n and so lowers the deviation.
double positiveMassResidual(double reference, double mass) { return reference > 0 ? reference - mass : 0; }

// For a reference of 1000 and a mass of 999.995 this gives 0.005 / 1000 * 1e6 = 5 ppm. The test
// also keeps a zero reference from being divided by.
double ppmResidual(double reference, double mass) { return reference > 0 ? (reference - mass) / reference * kPpm : 0; }

// The statistics call this outside their try blocks, so a null pointer reaches the caller as an
// exception and is not turned into kFailed.
void requireTransformator(const std::shared_ptr<ICalibrationTransformator>& transformator) {
  if (!transformator) OVRA_THROW_LOCATED(std::invalid_argument("Calibration utilities need a non-null transformator."));
}

struct SquaredResiduals {
  double sum = 0;
  std::size_t count = 0;
};

// All raws are converted at once; only the pairs both vectors hold count.
SquaredResiduals squaredResiduals(const ICalibrationTransformator& transformator, const std::vector<double>& raw,
                                  const std::vector<double>& referenceMasses, Residual residual) {
  std::vector<double> masses;
  transformator.RawToMass(raw, masses);
  SquaredResiduals result;
  // Surplus raws have been converted too, so one that makes the conversion throw fails the whole
  // statistic even without a reference of its own.
  result.count = std::min(raw.size(), referenceMasses.size());
  for (std::size_t i = 0; i < result.count; ++i) {
    const double e = residual(referenceMasses[i], masses[i]);
    result.sum += e * e;
  }
  return result;
}

// The square root of the squared residuals' sum over n - 1. The residuals are measured from the
// references, without subtracting their mean: residuals of 3 and 4 give sqrt(25 / 1) = 5.
double standardDeviation(const ICalibrationTransformator& transformator, const std::vector<double>& raw,
                         const std::vector<double>& referenceMasses, Residual residual) {
  SquaredResiduals squares;
  try {
    squares = squaredResiduals(transformator, raw, referenceMasses, residual);
  } catch (const std::exception&) {
    return kFailed;
  }
  const std::size_t n = squares.count;
  // Besides defining the result for no pair or one pair, this protects the unsigned n - 1 below,
  // which would wrap for 0 and be a zero divisor for 1.
  if (n <= 1) return 0;
  return std::sqrt(squares.sum / static_cast<double>(n - 1));
}

// s * sqrt(a) * Γ(a) / Γ(b) with b = a + 1/2, in this order. From 344 pairs on Γ(b) overflows
// (from 345 on Γ(a) too), which would give 0 or NaN; the ratio is then computed as one.
double scaledByGammaRatio(double s, double a, double b, double gammaOfB) {
  // With 344 pairs a is 171.5 and b is 172, so only Γ(b) is infinite. Both values are tested
  // because either one spoils the plain quotient.
  const double gammaOfA = std::tgamma(a);
  if (std::isinf(gammaOfA) || std::isinf(gammaOfB)) return s * std::sqrt(a) * boost::math::tgamma_ratio(a, b);
  return s * std::sqrt(a) * gammaOfA / gammaOfB;
}

// The standard deviation with parameterCount degrees of freedom used by the fit, divided by the
// bias factor c4(n) of a sample standard deviation.
double correctedStandardDeviation(const ICalibrationTransformator& transformator, const std::vector<double>& raw,
                                  const std::vector<double>& referenceMasses, unsigned parameterCount,
                                  Residual residual) {
  SquaredResiduals squares;
  try {
    squares = squaredResiduals(transformator, raw, referenceMasses, residual);
  } catch (const std::exception&) {
    return kFailed;
  }
  const std::size_t n = squares.count;
  // The subtraction below is unsigned, so n must be larger than parameterCount to avoid a zero or
  // wrapped divisor.
  if (n <= parameterCount) return kFailed;
  const double s = std::sqrt(squares.sum / static_cast<double>(n - parameterCount));
  // The correction depends on n alone, not on parameterCount. For two pairs a = 0.5 and b = 1, so
  // s is multiplied by sqrt(0.5) * Γ(0.5) / Γ(1), about 1.253.
  const double a = static_cast<double>(n - 1) * 0.5;
  const double b = static_cast<double>(n) * 0.5;
  // Boost's gamma functions report errors by exceptions under their default policy; these too
  // become kFailed.
  try {
    const double gammaOfB = std::tgamma(b);
    if (gammaOfB == 0) return kFailed;
    return scaledByGammaRatio(s, a, b, gammaOfB);
  } catch (...) {
    return kFailed;
  }
}

// The first Target in the chain of decorators from current inwards, or null. A const chain is
// walked through the const decoratees, a mutable one through the mutable ones.
template <class Target, class Transformator>
Target* findInChain(Transformator* current) {
  using Decorator = std::conditional_t<std::is_const_v<Transformator>, const ICalibrationTransformatorDecorator,
                                       ICalibrationTransformatorDecorator>;
  // The starting object is tested before its decoratee, so with several matches the outermost one
  // wins. The walk ends at the first object that is not a decorator.
  while (true) {
    if (auto* found = dynamic_cast<Target*>(current)) return found;
    auto* decorator = dynamic_cast<Decorator*>(current);
    if (decorator == nullptr) return nullptr;
    current = &decorator->GetInternalTransformator();
  }
}

}  // namespace

void CalibrationUtilities::CalculateMassErrorsPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                                  const std::vector<double>& raw,
                                                  const std::vector<double>& referenceMasses,
                                                  std::vector<double>& errors) {
  // Checked here as well as in CalculateMassErrorPpm, so that a null pointer throws even for empty
  // input and before errors is cleared.
  requireTransformator(transformator);
  // Cleared before the inputs are read, so errors must not be the same vector as raw or
  // referenceMasses. If a conversion throws later, it holds the errors of the pairs before it.
  errors.clear();
  const std::size_t n = std::min(raw.size(), referenceMasses.size());
  for (std::size_t i = 0; i < n; ++i)
    errors.push_back(CalculateMassErrorPpm(transformator, raw[i], referenceMasses[i]));
}

double CalibrationUtilities::CalculateMassErrorPpm(std::shared_ptr<ICalibrationTransformator> transformator, double raw,
                                                   double referenceMass) {
  requireTransformator(transformator);
  // The conversion runs before the reference is looked at, and its exceptions reach the caller.
  // The error is positive when the mass is too high: 1000.002 against 1000 gives +2 ppm.
  const double mass = transformator->RawToMass(raw);
  if (referenceMass > 0) return (mass - referenceMass) / referenceMass * kPpm;
  return 0;
}

double CalibrationUtilities::CalculateCorrectedStandardDeviation(
    std::shared_ptr<ICalibrationTransformator> transformator, const std::vector<double>& raw,
    const std::vector<double>& referenceMasses, unsigned parameterCount) {
  requireTransformator(transformator);
  // References that are not positive contribute a zero residual here, whereas
  // CalculateStandardDeviation uses their full distance from the mass.
  return correctedStandardDeviation(*transformator, raw, referenceMasses, parameterCount, positiveMassResidual);
}

double CalibrationUtilities::CalculateStandardDeviation(std::shared_ptr<ICalibrationTransformator> transformator,
                                                        const std::vector<double>& raw,
                                                        const std::vector<double>& referenceMasses) {
  requireTransformator(transformator);
  return standardDeviation(*transformator, raw, referenceMasses, massResidual);
}

double CalibrationUtilities::CalculateCorrectedStandardDeviationPpm(
    std::shared_ptr<ICalibrationTransformator> transformator, const std::vector<double>& raw,
    const std::vector<double>& referenceMasses, unsigned parameterCount) {
  requireTransformator(transformator);
  return correctedStandardDeviation(*transformator, raw, referenceMasses, parameterCount, ppmResidual);
}

double CalibrationUtilities::CalculateStandardDeviationPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                                           const std::vector<double>& raw,
                                                           const std::vector<double>& referenceMasses) {
  requireTransformator(transformator);
  return standardDeviation(*transformator, raw, referenceMasses, ppmResidual);
}

// A checker found in the chain is returned under the ownership of the whole chain.
std::shared_ptr<ICalibrationTransformator> CalibrationUtilities::SetIndexBounds(
    std::shared_ptr<ICalibrationTransformator> transformator, int first, int last) {
  requireTransformator(transformator);
  auto* checker = findInChain<ICalibrationTransformatorIndexBoundsChecker>(transformator.get());
  if (checker == nullptr)
    return std::make_shared<Transformation::CalibrationTransformatorIndexBoundsChecker>(transformator, first, last);
  // The existing checker is changed in place, so everyone sharing this chain gets the new bounds.
  checker->SetFirstIndexBound(first);
  checker->SetLastIndexBound(last);
  auto* checkerTransformator = dynamic_cast<ICalibrationTransformator*>(checker);
  if (checkerTransformator == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument("The index bounds checker is not a transformator."));
  // This pointer addresses the checker but shares ownership with the pointer passed in, which
  // keeps the enclosing decorators alive. Calls through it start at the checker and do not pass
  // through decorators outside it.
  return std::shared_ptr<ICalibrationTransformator>(transformator, checkerTransformator);
}

bool CalibrationUtilities::GetIndexBounds(std::shared_ptr<ICalibrationTransformator> transformator, int& first,
                                          int& last) {
  requireTransformator(transformator);
  const auto* checker = findInChain<ICalibrationTransformatorIndexBoundsChecker>(transformator.get());
  if (checker == nullptr) return false;
  first = Transformation::truncateToIndex(checker->GetFirstIndexBound());
  last = Transformation::truncateToIndex(checker->GetLastIndexBound());
  return true;
}

// Tells only that such a decorator is present; whether its correction is switched on is not
// examined.
bool CalibrationUtilities::HasZuvTransformator(const ICalibrationTransformator& transformator) {
  return FindZuvTransformator(transformator) != nullptr;
}

const ICalibrationTransformatorZUV* CalibrationUtilities::FindZuvTransformator(
    const ICalibrationTransformator& transformator) {
  return findInChain<const ICalibrationTransformatorZUV>(&transformator);
}

}  // namespace Utilities
}  // namespace ovra::calibration
