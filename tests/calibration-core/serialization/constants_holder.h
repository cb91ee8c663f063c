#pragma once

#include <memory>
#include <stdexcept>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/transformation/ftms/i_calibration_transformator_ftms.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"

namespace ovra::calibration::test_support {

// A transformator that only holds constants and mode information: enough for the writers, which read
// nothing else. Every conversion fails.
class ConstantsHolder : public virtual ICalibrationTransformator {
 public:
  ConstantsHolder(std::shared_ptr<ICalibrationConstantsFunctional> functional,
                  std::shared_ptr<ICalibrationConstantsPhysical> physical, std::shared_ptr<IMeasurementModeInfo> info)
      : functional_(std::move(functional)), physical_(std::move(physical)), info_(std::move(info)) {}

  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<ConstantsHolder>(*this); }
  int GetTransformatorStrategy() const override { return functional_->GetTransformatorStrategy(); }
  double GetIndexOffset() const override { return 0; }
  std::shared_ptr<ICalibrationConstantsFunctional> GetFunctionalConstants() const override { return functional_; }
  std::shared_ptr<ICalibrationConstantsPhysical> GetPhysicalConstants() const override { return physical_; }
  std::shared_ptr<IMeasurementModeInfo> GetMeasurementModeInfo() const override { return info_; }
  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override { info_ = info; }
  int GetCalibMode() const override { return functional_->GetCalibMode(); }
  void SetCalibMode(const int&) override { unused(); }
  bool Equals(const ICalibrationTransformator&) const override { unused(); }
  void SetIndexOffset(double) override { unused(); }
  void AssimilateIndexOffset() override { unused(); }
  void AdaptRawIndexTransform(double, double) override { unused(); }
  void MassToRaw(std::vector<double>&) const override { unused(); }
  void MassToRaw(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  double MassToRaw(double) const override { unused(); }
  void RawToMass(std::vector<double>&) const override { unused(); }
  void RawToMass(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  bool RawToMass(double, double&) const override { unused(); }
  double RawToMass(double) const override { unused(); }
  void MassToIndex(const std::vector<double>&, std::vector<int>&) const override { unused(); }
  int MassToIndex(double) const override { unused(); }
  void MassToDIndex(std::vector<double>&) const override { unused(); }
  void MassToDIndex(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  double MassToDIndex(double) const override { unused(); }
  void DIndexToMass(std::vector<double>&) const override { unused(); }
  void DIndexToMass(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  double DIndexToMass(double) const override { unused(); }
  void IndexToMass(int, int, std::vector<double>&) const override { unused(); }
  void IndexToMass(const std::vector<int>&, std::vector<double>&) const override { unused(); }
  double IndexToMass(int) const override { unused(); }
  double IndexWidthToMass(double, double) const override { unused(); }
  double MassWidthToIndex(double, double) const override { unused(); }
  void IndexToRaw(const std::vector<int>&, std::vector<double>&) const override { unused(); }
  double IndexToRaw(int) const override { unused(); }
  void DIndexToRaw(std::vector<double>&) const override { unused(); }
  void DIndexToRaw(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  double DIndexToRaw(double) const override { unused(); }
  void RawToIndex(const std::vector<double>&, std::vector<int>&) const override { unused(); }
  int RawToIndex(double) const override { unused(); }
  void RawToDIndex(std::vector<double>&) const override { unused(); }
  void RawToDIndex(const std::vector<double>&, std::vector<double>&) const override { unused(); }
  double RawToDIndex(double) const override { unused(); }
  std::string ToString() const override { return "ConstantsHolder"; }

 private:
  [[noreturn]] static void unused() { throw std::logic_error("not a conversion model"); }

  std::shared_ptr<ICalibrationConstantsFunctional> functional_;
  std::shared_ptr<ICalibrationConstantsPhysical> physical_;
  std::shared_ptr<IMeasurementModeInfo> info_;
};

// The same as an FTMS transformator, whose raw mode is that of its FTMS functional constants; the
// physical constants may be of any kind.
class FtmsConstantsHolder : public ConstantsHolder, public ICalibrationTransformatorFTMS {
 public:
  using ConstantsHolder::ConstantsHolder;

  int GetFtmsRawMode() const override {
    return dynamic_cast<const ICalibrationConstantsFunctionalFTMS&>(*GetFunctionalConstants()).GetFtmsRawMode();
  }
  void SetFtmsRawMode(const int&) override { throw std::logic_error("not a conversion model"); }
};

}  // namespace ovra::calibration::test_support
