/*
 * Declares a calibration wrapper that keeps produced indices between two bounds, and the interface
 * through which those bounds are read and changed. The wrapper is a calibration itself, so it can
 * stand wherever one is expected, or be wrapped again. Conversions that yield an index are
 * overridden here to limit the result; the forwarding bases cover the rest by handing calls to the
 * inner calibration.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/decorator.h"
#include "calibration-core/transformation/i_calibration_transformator.h"

namespace ovra::calibration {

// Lets code find and adjust the bounds without knowing the concrete class; Equals also recognises
// another checker by this interface.
class ICalibrationTransformatorIndexBoundsChecker : public virtual ICalibrationTransformatorDecorator {
 public:
  virtual double GetFirstIndexBound() const = 0;
  virtual void SetFirstIndexBound(const double& bound) = 0;
  virtual double GetLastIndexBound() const = 0;
  virtual void SetLastIndexBound(const double& bound) = 0;
};

namespace Transformation {

// Confines every index that a conversion produces to [first bound, last bound];
// everything else, the setters included, passes through to its own clone of the
// calibration it was built from.
class CalibrationTransformatorIndexBoundsChecker : public virtual ICalibrationTransformatorIndexBoundsChecker,
                                                   public virtual ICalibrationTransformator,
                                                   public Decorator,
                                                   public ConstMethodsForwarder,
                                                   public SerializationForwarder {
 public:
  // Clones the given calibration, which must not be null. The bounds are stored as given, without
  // a check of their order.
  CalibrationTransformatorIndexBoundsChecker(std::shared_ptr<ICalibrationTransformator> inner, double firstBound,
                                             double lastBound);
  CalibrationTransformatorIndexBoundsChecker(const CalibrationTransformatorIndexBoundsChecker& other);

  std::unique_ptr<ICloneable> Clone() const override;

  double GetFirstIndexBound() const override { return first_; }
  // Keep the first bound at or below the last one. Otherwise clamp turns each number into the last
  // bound.
  void SetFirstIndexBound(const double& bound) override { first_ = bound; }
  double GetLastIndexBound() const override { return last_; }
  void SetLastIndexBound(const double& bound) override { last_ = bound; }

  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override;
  void SetCalibMode(const int& mode) override;
  void SetIndexOffset(double offset) override;
  void AssimilateIndexOffset() override;
  void AdaptRawIndexTransform(double first, double second) override;
  bool Equals(const ICalibrationTransformator& other) const override;

  // The integer vector forms round in the inner calibration and limit afterwards, using the
  // truncated bounds.
  void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const override;
  // Goes through the limited fractional index and rounds last.
  int MassToIndex(double mass) const override;
  void MassToDIndex(std::vector<double>& values) const override;
  void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override;
  double MassToDIndex(double mass) const override;
  void RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const override;
  int RawToIndex(double raw) const override;
  void RawToDIndex(std::vector<double>& values) const override;
  void RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override;
  double RawToDIndex(double raw) const override;
  double IndexWidthToMass(double mass, double indexWidth) const override;
  // Returns a width in indices, not a position, and gives 1 in place of 0.
  double MassWidthToIndex(double mass, double massWidth) const override;

  std::pair<double, double> monotonicMassRange(double mass) const override;
  std::string ToString() const override;
  void SerializeToString(std::string& out) const override;

 private:
  // Both bounds are themselves allowed values.
  double clamp(double dindex) const;
  // Compares with the bounds truncated toward zero, so the result is a whole index.
  int clamp(int index) const;
  void clampAll(std::vector<double>& dindices) const;
  void clampAll(std::vector<int>& indices) const;

  // Both bounds are fractional indices in the inner calibration's current index count, with its
  // offset included. Changing that offset leaves them untouched.
  double first_;
  double last_;
};

}  // namespace Transformation
}  // namespace ovra::calibration
