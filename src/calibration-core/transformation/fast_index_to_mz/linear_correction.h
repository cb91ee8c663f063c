#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/decorator.h"
#include "calibration-core/transformation/fast_index_to_mz/interpolator.h"
#include "calibration-core/transformation/throwing_setters.h"
#include "calibration-core/utilities/transformation_functors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

// base index - target index = a + b * target index, fitted on ten masses.
struct DeterminedLinearCorrection {
  double a;
  double b;
  // Root mean square of the residuals, in index units.
  double rms;
};

DeterminedLinearCorrection determineLinearCorrection(const ICalibrationTransformator& base,
                                                     const ICalibrationTransformator& target, double mzmin,
                                                     double mzmax);

// The target, with its index-to-mass conversions replaced by the base's applied
// to a + (b + 1) * index. When the base is a lookup-table calibration its table
// is used directly.
std::unique_ptr<ICalibrationTransformator> linearCorrectionApproximation(
    std::shared_ptr<const ICalibrationTransformator> base, std::shared_ptr<const ICalibrationTransformator> target,
    double a, double b);

namespace Transformation {

// Both corrections form the product first and add a to it.
struct LutLinearCorrection {
  Interpolator interpolator;
  double a;
  double b1;
  // Forced inline, as the interpolation inside it, so that a batch is one loop.
  [[gnu::always_inline]] double operator()(double dindex) const { return interpolator(dindex * b1 + a); }
};

struct GenericLinearCorrection {
  std::shared_ptr<const ICalibrationTransformator> base;
  double a;
  double b1;
  double operator()(double dindex) const { return base->DIndexToMass(dindex * b1 + a); }
};

// A read-only calibration that is the target in everything but the direction
// index to mass, which goes through Correction. Its text and legacy block are
// the target's: the correction is not stored.
template <class Correction>
class LinearCorrectionTransformator : public ConstDecorator,
                                      public ConstMethodsForwarder,
                                      public SerializationForwarder,
                                      public ThrowingSetters {
 public:
  LinearCorrectionTransformator(std::shared_ptr<const ICalibrationTransformator> target, Correction correction,
                                std::string description)
      : ConstDecorator(std::move(target)), correction_(std::move(correction)), description_(std::move(description)) {
    if (!(decoratee()->GetIndexOffset() == 0))
      OVRA_THROW_LOCATED(std::invalid_argument("Target transformator needs to have index offset = 0."));
  }

  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<LinearCorrectionTransformator>(*this); }

  bool Equals(const ICalibrationTransformator&) const override {
    OVRA_THROW_LOCATED(std::logic_error("Equals is not implemented."));
  }
  void DIndexToMass(std::vector<double>& values) const override { Functors::BatchTransformation(correction_, values); }
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    Functors::BatchTransformation(correction_, src, dst);
  }
  double DIndexToMass(double dindex) const override { return correction_(dindex); }
  void DIndexToMassInto(std::span<const double> src, std::span<double> dst) const override {
    Functors::BatchTransformationInto(correction_, src, dst);
  }
  // The target answers this direction.
  void MassToDIndexInto(std::span<const double> src, std::span<double> dst) const override {
    decoratee()->MassToDIndexInto(src, dst);
  }
  void IndexToMass(int first, int last, std::vector<double>& dst) const override {
    Functors::RangeTransformation(correction_, first, last, dst);
  }
  void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const override {
    Functors::BatchTransformation(correction_, src, dst);
  }
  double IndexToMass(int index) const override { return correction_(static_cast<double>(index)); }
  double IndexWidthToMass(double, double) const override {
    OVRA_THROW_LOCATED(std::logic_error("IndexWidthToMass is not implemented."));
  }
  std::string ToString() const override {
    return "LinearCorrectionTransformator[\n Target=" + decoratee()->ToString() + " Transform=" + description_ + "\n ]";
  }

 private:
  Correction correction_;
  std::string description_;
};

}  // namespace Transformation
}  // namespace ovra::calibration
