/*
 * Fits a straight line that turns a target's index into the base's index for the same mass, and
 * builds a calibration that applies it. The fit yields an intercept a and a slope b; the builder
 * turns b into the factor b + 1 and chooses between direct table interpolation and a call through
 * the base's interface. The target is kept inside the result for what the correction doesn't
 * replace.
 */
#include "calibration-core/transformation/fast_index_to_mz/linear_correction.h"

#include <cmath>
#include <locale>
#include <stdexcept>

#include <boost/format.hpp>

#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"
#include "math/regression/linear_regression.h"

namespace ovra::calibration {

namespace {

constexpr int kFitPoints = 10;

// The classic locale keeps the decimal point and digit grouping independent of the process's
// global locale.
std::string formatClassic(const char* pattern, const auto&... values) {
  boost::format format(pattern, std::locale::classic());
  (format % ... % values);
  return format.str();
}

template <class Correction>
std::unique_ptr<ICalibrationTransformator> makeCorrected(std::shared_ptr<const ICalibrationTransformator> target,
                                                         Correction correction, const char* kind,
                                                         const ICalibrationTransformator& base) {
  std::string description =
      formatClassic("%s [ Base=%s a = %.16g, b+1 = %.16g ]", kind, base.ToString(), correction.a, correction.b1);
  return std::make_unique<Transformation::LinearCorrectionTransformator<Correction>>(
      std::move(target), std::move(correction), std::move(description));
}

}  // namespace

DeterminedLinearCorrection determineLinearCorrection(const ICalibrationTransformator& base,
                                                     const ICalibrationTransformator& target, double mzmin,
                                                     double mzmax) {
  // Dividing by the number of points leaves mzmax itself out: from 100 to 1100 the step is 100 and
  // the masses run from 100 to 1000.
  const double step = (mzmax - mzmin) / kFitPoints;
  std::vector<double> x;
  std::vector<double> y;
  for (int k = 0; k < kFitPoints; ++k) {
    const double mass = k * step + mzmin;
    const double targetIndex = target.MassToDIndex(mass);
    const double baseIndex = base.MassToDIndex(mass);
    x.push_back(targetIndex);
    // The fit is on the index difference, not on the base index, which is why 1 is added to the
    // slope before it is applied.
    y.push_back(baseIndex - targetIndex);
  }
  double intercept = 0;
  double slope = 0;
  if (!linearRegression(x, y, intercept, slope))
    OVRA_THROW(std::invalid_argument("something must be wrong with the transformators or m/z range"));
  double sum = 0;
  for (int k = 0; k < kFitPoints; ++k) {
    const double residual = slope * x[k] + intercept - y[k];
    sum += residual * residual;
  }
  return {intercept, slope, std::sqrt(sum / kFitPoints)};
}

std::unique_ptr<ICalibrationTransformator> linearCorrectionApproximation(
    std::shared_ptr<const ICalibrationTransformator> base, std::shared_ptr<const ICalibrationTransformator> target,
    double a, double b) {
  if (!base) OVRA_THROW_LOCATED(std::invalid_argument("Need non-null base transformator."));
  if (!(base->GetIndexOffset() == 0))
    OVRA_THROW_LOCATED(std::invalid_argument("Base transformator needs to have index offset = 0."));
  // A slope of -0.25 gives 0.75 and is accepted; a slope of -1 gives 0, which would map every
  // index to the same mass, and is refused.
  const double b1 = b + 1.0;
  if (b1 <= 0)
    OVRA_THROW_LOCATED(std::invalid_argument(
        formatClassic("The value 'b + 1.0' (here %g) needs to be > 0 to preserve monotonicity.", b1)));
  // Taking the interpolator out of the table calibration avoids a virtual call per index; the copy
  // shares the table and keeps it alive.
  if (const auto* table = dynamic_cast<const Transformation::LookupTableOptimizedTransformator*>(base.get()))
    return makeCorrected(std::move(target), Transformation::LutLinearCorrection{table->GetInterpolator(), a, b1},
                         "LUT-optimized", *base);
  // Bound before base is moved from; the object lives on in the correction, so the description can
  // still be made from it.
  const ICalibrationTransformator& baseRef = *base;
  return makeCorrected(std::move(target), Transformation::GenericLinearCorrection{std::move(base), a, b1}, "Generic",
                       baseRef);
}

}  // namespace ovra::calibration
