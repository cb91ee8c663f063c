/*
 * Supplies two straight-line calibrations, index to mass and scan to 1/K0, behind the interfaces
 * that the projection code expects. Both keep an intercept and a slope, and the inverse
 * conversions divide by the slope, so it must not be 0. Conversions outside the projection's needs
 * throw in the mobility class.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "calibration-core/serialization/constants_holder.h"
#include "kova-calibration/transformator.h"

namespace kova_visualization_test {

// mass = massAtZero + massPerIndex * index: simple enough to work out bins by
// hand. Only the single-value index and mass conversions work.
class LinearMzCalibration : public ovra::calibration::test_support::ConstantsHolder {
 public:
  LinearMzCalibration(double massAtZero, double massPerIndex)
      : ConstantsHolder(nullptr, nullptr, nullptr), a_(massAtZero), b_(massPerIndex) {}

  // The copy carries both constants, so a clone converts exactly like its source.
  std::unique_ptr<ovra::calibration::ICloneable> Clone() const override {
    return std::make_unique<LinearMzCalibration>(*this);
  }
  // With massAtZero 100 and massPerIndex 0.25, mass 110 gives index 40. The result is not rounded,
  // so masses between two indices keep their fraction.
  double MassToDIndex(double mass) const override { return (mass - a_) / b_; }
  double DIndexToMass(double index) const override { return a_ + b_ * index; }
  double IndexToMass(int index) const override { return a_ + b_ * index; }
  std::string ToString() const override { return "LinearMzCalibration"; }

 private:
  double a_;
  double b_;
};

// 1/K0 = k0AtZero + k0PerScan * scan; k0PerScan is negative as in a real ramp.
class LinearMobilityCalibration : public ovra::calibration::kova::ITransformator {
 public:
  LinearMobilityCalibration(double k0AtZero, double k0PerScan) : a_(k0AtZero), b_(k0PerScan) {}

  std::string toString() const override { return "LinearMobilityCalibration"; }
  void scanNumToOneOverK0(std::vector<double>&, int, int) const override { unused(); }
  double scanNumToOneOverK0(double scan) const override { return a_ + b_ * scan; }
  void scanNumToVoltage(std::vector<double>&, int, int) const override { unused(); }
  double scanNumToVoltage(double) const override { unused(); }
  // With 2 and -0.025, scan 20 lies at 1.5, and 1.5 leads back to scan 20.
  double oneOverK0ToScanNum(double oneOverK0) const override { return (oneOverK0 - a_) / b_; }
  double voltageToScanNum(double) const override { unused(); }
  double voltageToOneOverK0(double) const override { unused(); }
  double oneOverK0ToVoltage(double) const override { unused(); }
  int getStrategy() const override { return 0; }

 private:
  // [[noreturn]] lets the overrides that return double consist of this call alone, without a
  // return value. A caller that starts to need such a conversion fails at once instead of working
  // with an invented number.
  [[noreturn]] static void unused() { throw std::logic_error("not used by the projection core"); }

  double a_;
  double b_;
};

}  // namespace kova_visualization_test
