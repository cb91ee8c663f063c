#pragma once

#include <memory>
#include <string>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration::test_support {

// a1 = 1e12 / c1 = 1e6 exactly, so on the grid time delay 0, time base 1 the TOF1 linear model maps
// fractional index d to mass d * d / 1e6: index 10000 is mass 100, index 20000 mass 400.
inline constexpr double kExactC1 = 1e6;

inline std::unique_ptr<ICalibrationTransformator> exactLinearTof() {
  return makeTofTransformator(0.0, 1.0, 0.0, kExactC1, 0.0);
}

inline std::shared_ptr<ICalibrationConstantsPhysical> tofGrid(double timeDelay = 0.0, double timeBase = 1.0) {
  return Constants::makeSharedPhysicalTOFConstants(timeDelay, timeBase);
}

// TOF1 constants that report another strategy, as a transformator of an unknown or mislabelled
// model would.
class RelabelledTof1Constants : public Constants::CalibrationConstantsFunctionalTOF1 {
 public:
  RelabelledTof1Constants(int strategy, double c0, double c1, double c2)
      : CalibrationConstantsFunctionalTOF1(c0, c1, c2), strategy_(strategy) {}
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<RelabelledTof1Constants>(*this); }
  int GetTransformatorStrategy() const override { return strategy_; }

 private:
  int strategy_;
};

// Physical constants of no known family.
class OtherPhysicalConstants : public ICalibrationConstantsPhysical {
 public:
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<OtherPhysicalConstants>(*this); }
  bool Equals(std::shared_ptr<ICalibrationConstantsPhysical>) const override { return false; }
  void AdaptRawIndexTransform(double, double) override {}
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return "OtherPhysicalConstants"; }
};

// FTMS functional constants of neither mode interface; only the calibration mode matters.
class FtmsModeConstants : public ICalibrationConstantsFunctionalFTMS {
 public:
  explicit FtmsModeConstants(int mode) : mode_(mode) {}
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<FtmsModeConstants>(*this); }
  int GetCalibMode() const override { return mode_; }
  void SetCalibMode(const int& mode) override { mode_ = mode; }
  bool Equals(std::shared_ptr<ICalibrationConstantsFunctional>) const override { return false; }
  int GetTransformatorStrategy() const override { return TransformatorStrategy::FTMS; }
  void AssimilateIndexOffset(double) override {}
  std::string ToString() const override { return "FtmsModeConstants"; }
  int GetFtmsRawMode() const override { return 0; }
  void SetFtmsRawMode(const int&) override {}
  bool UsesAlternativeTypeWord() const override { return false; }

 private:
  int mode_;
};

}  // namespace ovra::calibration::test_support
