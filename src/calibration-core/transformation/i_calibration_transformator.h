#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/i_cloneable.h"

namespace ovra::calibration {

class ICalibrationConstantsFunctional;
class ICalibrationConstantsPhysical;
class IMeasurementModeInfo;

// The model id a transformator reports; the functional constants decide it.
// The values are plain ints, so they convert where an int is expected.
struct TransformatorStrategy {
  enum : int {
    TOF = 1,
    IonTrap = 2,
    FTMS = 3,
    Linear = 4,
    TOFTemperatureCompensated = 9,
    TOFTOF = 10,
    TOF2 = 12,
    TOF2TemperatureCompensated = 13,
  };
};

// An m/z calibration: conversions between mass (m/z), raw (flight time or
// frequency), fractional index ("dindex") and integer index. In-place batch
// forms replace every element; source-to-destination forms resize the
// destination to the source. An integer index is the fractional index plus 0.5
// truncated toward zero.
class ICalibrationTransformator : public virtual ICloneable {
 public:
  virtual int GetTransformatorStrategy() const = 0;
  virtual double GetIndexOffset() const = 0;
  virtual std::shared_ptr<ICalibrationConstantsFunctional> GetFunctionalConstants() const = 0;
  virtual std::shared_ptr<ICalibrationConstantsPhysical> GetPhysicalConstants() const = 0;
  virtual std::shared_ptr<IMeasurementModeInfo> GetMeasurementModeInfo() const = 0;
  virtual void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) = 0;
  virtual int GetCalibMode() const = 0;
  virtual void SetCalibMode(const int& mode) = 0;
  virtual bool Equals(const ICalibrationTransformator& other) const = 0;
  virtual void SetIndexOffset(double offset) = 0;
  virtual void AssimilateIndexOffset() = 0;
  virtual void AdaptRawIndexTransform(double first, double second) = 0;

  virtual void MassToRaw(std::vector<double>& values) const = 0;
  virtual void MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual double MassToRaw(double mass) const = 0;
  virtual void RawToMass(std::vector<double>& values) const = 0;
  virtual void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  // Returns false where the model can tell that the raw value has no mass.
  virtual bool RawToMass(double raw, double& mass) const = 0;
  virtual double RawToMass(double raw) const = 0;
  virtual void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const = 0;
  virtual int MassToIndex(double mass) const = 0;
  virtual void MassToDIndex(std::vector<double>& values) const = 0;
  virtual void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual double MassToDIndex(double mass) const = 0;
  virtual void DIndexToMass(std::vector<double>& values) const = 0;
  virtual void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual double DIndexToMass(double dindex) const = 0;
  // The source-to-destination forms over the caller's memory: dst holds as
  // many values as src, may be src itself, and is written only once every
  // value converted, so a failure leaves it untouched. Results and errors are
  // those of the vector forms, which the defaults go through; models override
  // them to convert without the copies.
  virtual void MassToDIndexInto(std::span<const double> src, std::span<double> dst) const;
  virtual void DIndexToMassInto(std::span<const double> src, std::span<double> dst) const;
  // Masses of the indices first to last inclusive.
  virtual void IndexToMass(int first, int last, std::vector<double>& dst) const = 0;
  virtual void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const = 0;
  virtual double IndexToMass(int index) const = 0;
  virtual double IndexWidthToMass(double mass, double indexWidth) const = 0;
  virtual double MassWidthToIndex(double mass, double massWidth) const = 0;
  virtual void IndexToRaw(const std::vector<int>& src, std::vector<double>& dst) const = 0;
  virtual double IndexToRaw(int index) const = 0;
  virtual void DIndexToRaw(std::vector<double>& values) const = 0;
  virtual void DIndexToRaw(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual double DIndexToRaw(double dindex) const = 0;
  virtual void RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const = 0;
  virtual int RawToIndex(double raw) const = 0;
  virtual void RawToDIndex(std::vector<double>& values) const = 0;
  virtual void RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const = 0;
  virtual double RawToDIndex(double raw) const = 0;

  // The largest mass interval around `mass` on which the model is monotonic.
  virtual std::pair<double, double> monotonicMassRange(double mass) const;
  // The mass interval around `massInside` whose round trip stays within
  // `acceptableError`.
  virtual std::pair<double, double> usableMassRange(double massInside, double acceptableError) const;

  virtual std::string ToString() const = 0;
};

// The text form and the legacy binary block of a calibration.
class ICalibrationSerializationTransformators : public virtual ICloneable {
 public:
  virtual void SerializeToBlob(std::vector<unsigned char>& blob) const = 0;
  virtual std::uint16_t GetCalibrationTypeWord() const = 0;
  virtual void SerializeToString(std::string& out) const = 0;
  virtual std::string GetConstantsTag() const = 0;
  virtual void SerializeDataToString(std::string& out) const = 0;
};

// Implemented by every transformator that wraps another one.
class ICalibrationTransformatorDecorator : public virtual ICloneable {
 public:
  virtual const ICalibrationTransformator& GetInternalTransformator() const = 0;
  virtual ICalibrationTransformator& GetInternalTransformator() = 0;
  virtual int GetInnermostCalibMode() const = 0;
};

}  // namespace ovra::calibration
