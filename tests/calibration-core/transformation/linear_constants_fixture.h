/*
 * Supplies constants for the linear model in two halves: a functional one with two coefficients
 * and a physical one that maps fractional indices to raw values. An index offset is folded into
 * the physical half alone, so the functional half ignores it. Both compare by exact value and only
 * with their own type.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "calibration-core/constants/i_constants_linear.h"
#include "calibration-core/constants/i_constants_serialization.h"

namespace ovra::calibration::testing {

// The library has no constants class of the plain linear model; these are
// the smallest ones that drive it.
class LinearFunctional : public ICalibrationConstantsFunctionalLinear, public ICalibrationSerializationConstants {
 public:
  LinearFunctional(double c0, double c1) : c0_(c0), c1_(c1) {}

  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<LinearFunctional>(*this); }
  int GetCalibMode() const override { return mode_; }
  void SetCalibMode(const int& mode) override { mode_ = mode; }
  // The calibration mode is left out, so constants that differ only in mode are equal. A null
  // pointer fails the cast and is unequal.
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional> other) const override {
    const auto* linear = dynamic_cast<const LinearFunctional*>(other.get());
    return linear != nullptr && linear->c0_ == c0_ && linear->c1_ == c1_;
  }
  int GetTransformatorStrategy() const override { return 4; }
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return "\tLinearFunctional[ ] \n"; }

  // The constant term and C0 are two names for one stored value, as are the linear term and C1;
  // setting either changes both.
  double GetConstantTerm() const override { return c0_; }
  void SetConstantTerm(const double& value) override { c0_ = value; }
  double GetLinearTerm() const override { return c1_; }
  void SetLinearTerm(const double& value) override { c1_ = value; }
  double GetC0() const override { return c0_; }
  void SetC0(const double& value) override { c0_ = value; }
  double GetC1() const override { return c1_; }
  void SetC1(const double& value) override { c1_ = value; }

  void Serialize(std::string& out) const override {
    // The stream's default precision keeps six significant digits, so 1234567 is written as
    // 1.23457e+06. The text is appended, and the trailing blank separates it from what follows.
    std::ostringstream os;
    os << c0_ << ' ' << c1_ << ' ';
    out += os.str();
  }

 private:
  double c0_;
  double c1_;
  int mode_ = 0;
};

// raw = (d + offset) * p1 + p0; folding an offset moves p0.
class LinearPhysical : public ICalibrationConstantsPhysicalLinear {
 public:
  LinearPhysical(double p0, double p1) : p0_(p0), p1_(p1) {}

  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<LinearPhysical>(*this); }
  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical> other) const override {
    const auto* linear = dynamic_cast<const LinearPhysical*>(other.get());
    return linear != nullptr && linear->p0_ == p0_ && linear->p1_ == p1_;
  }
  // Only the start moves. The second argument is ignored and the step p1 stays as it was.
  void AdaptRawIndexTransform(double first, double) override { p0_ = first; }
  // With p0 = 30, p1 = 2 and offset 3, p0 becomes 36, so index 0 still gives (0 + 3) * 2 + 30 =
  // 36. The caller has to reset its offset, or it counts twice.
  void AssimilateIndexOffset(double indexOffset) override { p0_ = p0_ + indexOffset * p1_; }
  std::string ToString() const override { return "\tLinearPhysical[ ] \n"; }
  double GetA0() const override { return p0_; }
  double GetA1() const override { return p1_; }

 private:
  double p0_;
  double p1_;
};

}  // namespace ovra::calibration::testing
