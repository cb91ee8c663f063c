#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/transformation/decorator.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"

namespace ovra::math {
class CFunction;
}

namespace ovra::calibration::Transformation {

// Refines the masses of the transformator inside: conversions that deliver a mass map the inner
// mass m to the precise mass p with F(p) = m; conversions that take a mass map p back to F(p)
// first. Index and raw conversions pass through unchanged.
class CalibrationTransformatorZUV final : public virtual ICalibrationTransformatorZUV,
                                          public virtual ICalibrationTransformator,
                                          public Decorator,
                                          public ConstMethodsForwarder,
                                          public SerializationForwarder {
 public:
  // Decorates a clone of inner, with the correction switched on and a search half width of 1.
  CalibrationTransformatorZUV(std::shared_ptr<ICalibrationTransformator> inner,
                              std::shared_ptr<ICalibrationPolynomialZUV> polynomial);
  // Decorates inner itself with the polynomial and settings of source.
  CalibrationTransformatorZUV(std::unique_ptr<ICalibrationTransformator> inner,
                              const ICalibrationTransformatorZUV& source);
  CalibrationTransformatorZUV(const CalibrationTransformatorZUV& other);
  ~CalibrationTransformatorZUV() override;

  std::unique_ptr<ICloneable> Clone() const override;

  std::shared_ptr<ICalibrationPolynomialZUV> GetPolynomial() const override;
  void SetPolynomial(std::shared_ptr<ICalibrationPolynomialZUV> polynomial) override;
  bool GetUseZuv() const override { return useZuv_; }
  void SetUseZuv(const bool& useZuv) override { useZuv_ = useZuv; }
  double GetSearchHalfWidth() const override { return searchHalfWidth_; }
  void SetSearchHalfWidth(const double& halfWidth) override { searchHalfWidth_ = halfWidth; }
  double PreciseMassToMass(double preciseMass) const override { return innerMass(preciseMass); }
  double MassToPreciseMass(double mass) const override { return preciseMass(mass); }
  void PreciseMassesToMasses(const std::vector<double>& src, std::vector<double>& dst) const override;
  void MassesToPreciseMasses(const std::vector<double>& src, std::vector<double>& dst) const override;

  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override;
  void SetCalibMode(const int& mode) override;
  void SetIndexOffset(double offset) override;
  void AssimilateIndexOffset() override;
  void AdaptRawIndexTransform(double first, double second) override;
  bool Equals(const ICalibrationTransformator& other) const override;

  void MassToRaw(std::vector<double>& values) const override;
  void MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const override;
  double MassToRaw(double mass) const override;
  void RawToMass(std::vector<double>& values) const override;
  void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const override;
  bool RawToMass(double raw, double& mass) const override;
  double RawToMass(double raw) const override;
  void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const override;
  int MassToIndex(double mass) const override;
  void MassToDIndex(std::vector<double>& values) const override;
  void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override;
  double MassToDIndex(double mass) const override;
  void DIndexToMass(std::vector<double>& values) const override;
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override;
  double DIndexToMass(double dindex) const override;
  void IndexToMass(int first, int last, std::vector<double>& dst) const override;
  void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const override;
  double IndexToMass(int index) const override;
  double IndexWidthToMass(double mass, double indexWidth) const override;
  double MassWidthToIndex(double mass, double massWidth) const override;

  std::string ToString() const override;

  void SerializeToBlob(std::vector<unsigned char>& blob) const override;
  void SerializeToString(std::string& out) const override;
  void SerializeDataToString(std::string& out) const override;

 private:
  const ICalibrationTransformator& inner() const { return Decorator::GetInternalTransformator(); }
  ICalibrationTransformator& inner() { return Decorator::GetInternalTransformator(); }

  // F(p), or p while the correction is off or absent.
  double innerMass(double preciseMass) const;
  // The p with F(p) = m, or m while the correction is off or absent.
  double preciseMass(double mass) const;
  void toPreciseMasses(std::vector<double>& masses) const;
  void toInnerMasses(std::vector<double>& masses) const;
  void buildCorrection(const std::vector<double>& coefficients, double decay);

  std::shared_ptr<ICalibrationPolynomialZUV> polynomial_;
  std::shared_ptr<math::CFunction> correction_;
  double minMass_ = 0;
  double maxMass_ = 0;
  bool useZuv_;
  double searchHalfWidth_;
};

}  // namespace ovra::calibration::Transformation
