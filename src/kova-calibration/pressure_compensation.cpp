#include "kova-calibration/pressure_compensation.h"

#include <iomanip>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration::kova {
namespace {

constexpr double kPercent = 100;
// Below this the scaled coefficients approach a pole and the slope inverts.
constexpr double kSmallestScale = 0.001;
constexpr int kScaleDigits = 6;

[[noreturn]] void throwTooStrong(double scale) {
  auto text = ovra::text::classicOutput();
  text << "Attempting too-strong pressure compensation (X = " << std::fixed << std::setprecision(kScaleDigits) << scale
       << "); would result in inversion of slope of transformation function.";
  OVRA_THROW(std::runtime_error(text.str()));
}

}  // namespace

std::unique_ptr<ITransformator> getPressureCompensatedTransformator(const ITransformator& transformator,
                                                                    const PressureCompensationReferenceInfo& reference,
                                                                    double pressure) {
  const int strategy = transformator.getStrategy();
  if (strategy != kLinearVoltageRampBasedStrategy)
    OVRA_THROW(std::runtime_error("Cannot perform pressure compensation for transformator strategy " +
                                  std::to_string(strategy) + "."));
  return getPressureCompensatedTransformator(asLinearVoltageRampBased(transformator), reference, pressure);
}

std::unique_ptr<ITransformator> getPressureCompensatedTransformator(
    const ILinearVoltageRampBasedTransformator& transformator, const PressureCompensationReferenceInfo& reference,
    double pressure) {
  std::vector<double> coefficients = transformator.getCoefficients();
  if (coefficients.size() != kLinearVoltageRampCoefficientCount)
    OVRA_THROW(std::runtime_error("Specified transformator has an unexpected number (" +
                                  std::to_string(coefficients.size()) + ") of coefficients."));
  const double scale = 1 - (pressure - reference.referencePressure) * (reference.compensationFactor / kPercent);
  if (scale < kSmallestScale) throwTooStrong(scale);
  coefficients[0] /= scale;
  coefficients[1] /= scale;

  std::unique_ptr<ITransformator> compensated = clone(transformator);
  asLinearVoltageRampBased(*compensated).setCoefficients(coefficients);
  return compensated;
}

}  // namespace ovra::calibration::kova
