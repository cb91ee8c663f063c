#include "kova-calibration/linear_voltage_ramp_based_transformator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <boost/core/noncopyable.hpp>

#include "foundation/diagnostics/throw.h"
#include "foundation/logger/logger.h"
#include "foundation/numeric/double_to_int.h"
#include "foundation/text/classic_stream.h"
#include "kova-calibration/linearly_continued_function.h"

namespace ovra::calibration::kova {
namespace {

constexpr int kDegree = 1;

// 1/K0 of a voltage of the ramp's own polarity inside the calibrated interval.
struct ReciprocalMobility {
  double c0;
  double c1;

  double operator()(double voltage) const { return 1 / (c1 / voltage + c0); }
  double inverse(double oneOverK0) const { return c1 / (1 / oneOverK0 - c0); }
  // The derivative c1 / (c0 v + c1)^2.
  double slopeAt(double voltage) const {
    const double denominator = voltage * c0 + c1;
    return c1 / (denominator * denominator);
  }
};

using ContinuedReciprocalMobility = math::LinearlyContinuedFunction<ReciprocalMobility>;

int wholeScan(double scan) {
  constexpr double kFirst = std::numeric_limits<int>::min();
  constexpr double kLast = std::numeric_limits<int>::max();
  if (!(scan >= kFirst && scan <= kLast))
    OVRA_THROW(std::invalid_argument("Scan number range does not fit into 32-bit integers."));
  return numeric::truncateToInteger<int>(scan);
}

class LinearVoltageRampBasedTransformator final : public ILinearVoltageRampBasedTransformator, boost::noncopyable {
 public:
  static constexpr const char* kLoggerName = "ovra.calibration.kova.LinearVoltageRampBasedTransformator";

  LinearVoltageRampBasedTransformator(const LinearVoltageRamp& ramp, double transitTime,
                                      const std::vector<double>& coefficients)
      : logger_(kLoggerName), ramp_(ramp), polaritySign_(polaritySignOf(ramp)), transitTime_(transitTime) {
    setCoefficients(coefficients);
  }

  std::string toString() const override {
    auto text = ovra::text::classicOutput();
    text << "[ ILinearVoltageRampBasedTransformator: transit time = " << transitTime_ << " TOF scans"
         << "\n  " << ramp_.toString() << "\n  [ coeffs = " << coefficients_[0] << ", " << coefficients_[1] << ", "
         << coefficients_[2] << ", " << coefficients_[3] << " ] ]";
    return text.str();
  }

  void scanNumToOneOverK0(std::vector<double>& out, int begin, int end) const override {
    rangeTransform(out, begin, end, &ITransformator::scanNumToOneOverK0);
  }
  double scanNumToOneOverK0(double scan) const override { return voltageToOneOverK0(scanNumToVoltage(scan)); }
  void scanNumToVoltage(std::vector<double>& out, int begin, int end) const override {
    rangeTransform(out, begin, end, &ITransformator::scanNumToVoltage);
  }
  double scanNumToVoltage(double scan) const override { return ramp_.voltageAt(scan - transitTime_); }
  double oneOverK0ToScanNum(double oneOverK0) const override { return voltageToScanNum(oneOverK0ToVoltage(oneOverK0)); }
  double voltageToScanNum(double voltage) const override { return ramp_.scanNumAt(voltage) + transitTime_; }
  double voltageToOneOverK0(double voltage) const override { return (*continued_)(voltage * polaritySign_); }
  double oneOverK0ToVoltage(double oneOverK0) const override { return polaritySign_ * continued_->inverse(oneOverK0); }
  int getStrategy() const override { return kLinearVoltageRampBasedStrategy; }

  LinearVoltageRamp getVoltageRamp() const override { return ramp_; }
  void setVoltageRamp(const LinearVoltageRamp& ramp) override {
    ramp_ = ramp;
    polaritySign_ = polaritySignOf(ramp);
  }
  double getTransitTime() const override { return transitTime_; }
  void setTransitTime(double transitTime) override { transitTime_ = transitTime; }
  std::pair<int, int> getScanNumRange() const override {
    const int rampEnd = ramp_.ndelay() + ramp_.ncycles();
    return {wholeScan(std::floor(ramp_.ndelay() + transitTime_)), wholeScan(std::ceil(rampEnd + transitTime_))};
  }
  int getDegree() const override { return kDegree; }
  std::vector<double> getCoefficients() const override { return {coefficients_.begin(), coefficients_.end()}; }
  void setCoefficients(const std::vector<double>& coefficients) override;

 private:
  static double polaritySignOf(const LinearVoltageRamp& ramp) { return ramp.isNegativePolarity() ? -1.0 : 1.0; }

  void rangeTransform(std::vector<double>& out, int begin, int end,
                      double (ITransformator::*convert)(double) const) const {
    if (end < begin) OVRA_THROW(std::invalid_argument("end must be >= begin."));
    // Computed in 64 bits: the difference of two ints can exceed an int.
    out.resize(static_cast<std::size_t>(static_cast<long long>(end) - begin));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (this->*convert)(static_cast<double>(begin) + i);
  }

  logging::Logger logger_;  // held like every component's logger; nothing writes to it
  LinearVoltageRamp ramp_;
  double polaritySign_;
  double transitTime_;
  std::array<double, kLinearVoltageRampCoefficientCount> coefficients_{};
  std::optional<ContinuedReciprocalMobility> continued_;
};

void LinearVoltageRampBasedTransformator::setCoefficients(const std::vector<double>& coefficients) {
  if (coefficients.size() != kLinearVoltageRampCoefficientCount)
    OVRA_THROW(std::invalid_argument("Only polynomials of degree 1 supported currently."));
  // A NaN or infinite value passes every comparison below and would turn each
  // conversion into NaN.
  if (!std::all_of(coefficients.begin(), coefficients.end(), [](double c) { return std::isfinite(c); }))
    OVRA_THROW(std::invalid_argument("Coefficients must be finite numbers."));
  const double c0 = coefficients[0];
  const double c1 = coefficients[1];
  const double vmin = coefficients[2];
  const double vmax = coefficients[3];
  if (c1 <= 0 || vmin <= 0 || vmax <= 0)
    OVRA_THROW(std::invalid_argument("c1, vmin and vmax must be strictly positive."));
  if (vmin >= vmax) OVRA_THROW(std::invalid_argument("vmax must be larger than vmin."));
  // Beyond -c1 / c0 the denominator c0 v + c1 changes sign.
  if (c0 < 0 && vmax >= -c1 / c0) OVRA_THROW(std::invalid_argument("vmax is too large."));
  const ReciprocalMobility inner{c0, c1};
  const double s0 = inner.slopeAt(vmin);
  const double s1 = inner.slopeAt(vmax);
  if (s0 <= 0 || s1 <= 0) OVRA_THROW(std::invalid_argument("Slopes at vmin and vmax must be strictly positive."));

  // Built before anything is stored, so that a failure leaves the object as it was.
  ContinuedReciprocalMobility continued(inner, vmin, vmax, s0, s1);
  coefficients_ = {c0, c1, vmin, vmax};
  continued_.emplace(continued);
}

}  // namespace

std::unique_ptr<ILinearVoltageRampBasedTransformator> makeLinearVoltageRampBasedTransformator(
    const LinearVoltageRamp& ramp, double transitTime, double c0, double c1, double vmin, double vmax) {
  return std::make_unique<LinearVoltageRampBasedTransformator>(ramp, transitTime,
                                                               std::vector<double>{c0, c1, vmin, vmax});
}

const ILinearVoltageRampBasedTransformator& asLinearVoltageRampBased(const ITransformator& transformator) {
  const auto* linear = dynamic_cast<const ILinearVoltageRampBasedTransformator*>(&transformator);
  if (linear == nullptr)
    OVRA_THROW(std::invalid_argument("Transformator does not implement ILinearVoltageRampBasedTransformator."));
  return *linear;
}

ILinearVoltageRampBasedTransformator& asLinearVoltageRampBased(ITransformator& transformator) {
  const ITransformator& readOnly = transformator;
  return const_cast<ILinearVoltageRampBasedTransformator&>(asLinearVoltageRampBased(readOnly));
}

std::unique_ptr<ITransformator> clone(const ITransformator& transformator) {
  const int strategy = transformator.getStrategy();
  if (strategy != kLinearVoltageRampBasedStrategy)
    OVRA_THROW(std::runtime_error("cloning not implemented for strategy " + std::to_string(strategy)));
  const auto& linear = asLinearVoltageRampBased(transformator);
  return std::make_unique<LinearVoltageRampBasedTransformator>(linear.getVoltageRamp(), linear.getTransitTime(),
                                                               linear.getCoefficients());
}

}  // namespace ovra::calibration::kova
