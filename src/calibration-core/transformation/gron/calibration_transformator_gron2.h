/*
 * Declares a TOF/TOF model layered on an inner TOF model. Conversions between index and raw value
 * are forwarded to the inner model, while those that involve a mass also use L, G and T0, which
 * are kept ready as members. The polynomial set is the source of these members, and the private
 * InitData brings them up to date after a change. Conversions are const but remember a search
 * start for each thread.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/gron/i_calibration_transformator_gron.h"
#include "foundation/logger/logger.h"
#include "math/cfunction/function.h"
#include "math/cfunction/per_thread.h"

namespace ovra::calibration::Transformation {

// The TOF/TOF calibration. An inner TOF model converts between index and
// flight time t; the polynomial set relates t to the m/z m through
//   t = L(sqrt|G(m)|) + T0,
// with L the time polynomial and G the mass polynomial. Going back inverts L
// and, unless the calibration mode is 0, G as well.
class CalibrationTransformatorGRON2 final : public ICalibrationTransformatorGRON,
                                            public ICalibrationSerializationTransformators {
 public:
  // Opens each copy of the text data block and also appears in ToString, so changing it changes
  // the written format.
  static constexpr const char* kConstantsTag = "V1.0CGron2CalibrationConstants";

  // Throws if the set is null or lacks a time, mass or global polynomial that InitData needs.
  CalibrationTransformatorGRON2(std::shared_ptr<ICalibrationPolynomialGRON2> polynomials,
                                std::shared_ptr<ICalibrationTransformator> inner);
  CalibrationTransformatorGRON2(const CalibrationTransformatorGRON2& other);
  // Copies are made by the copy constructor or Clone, which give the new object its own inner
  // model and polynomial set.
  CalibrationTransformatorGRON2& operator=(const CalibrationTransformatorGRON2&) = delete;

  std::unique_ptr<ICloneable> Clone() const override;

  // The single-value conversions that the batch forms run.
  double massToRaw(double mass) const;
  // Besides returning the mass, stores the root of L as the start of this thread's next search.
  double rawToMass(double raw) const;
  double dIndexToMass(double dindex) const;
  double indexToMass(int index) const;

  int GetTransformatorStrategy() const override;
  double GetIndexOffset() const override { return inner_->GetIndexOffset(); }
  std::shared_ptr<ICalibrationConstantsFunctional> GetFunctionalConstants() const override;
  std::shared_ptr<ICalibrationConstantsPhysical> GetPhysicalConstants() const override;
  // There is no measurement mode to report, and the matching setter throws.
  std::shared_ptr<IMeasurementModeInfo> GetMeasurementModeInfo() const override { return nullptr; }
  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override;
  // This model's own mode, which decides whether rawToMass inverts G; the inner model's mode is
  // not consulted.
  int GetCalibMode() const override { return calibMode_; }
  void SetCalibMode(const int& mode) override;
  bool Equals(const ICalibrationTransformator& other) const override;
  // The index offset belongs to the inner model and is separate from T0, which shifts the flight
  // time. L and G do not depend on it, so nothing is rebuilt.
  void SetIndexOffset(double offset) override { inner_->SetIndexOffset(offset); }
  void AssimilateIndexOffset() override { inner_->AssimilateIndexOffset(); }
  void AdaptRawIndexTransform(double first, double second) override { inner_->AdaptRawIndexTransform(first, second); }

  void MassToRaw(std::vector<double>& values) const override;
  void MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const override;
  double MassToRaw(double mass) const override { return massToRaw(mass); }
  void RawToMass(std::vector<double>& values) const override;
  void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const override;
  // Fails by throwing, never by returning false.
  bool RawToMass(double raw, double& mass) const override;
  double RawToMass(double raw) const override { return rawToMass(raw); }
  void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const override;
  int MassToIndex(double mass) const override;
  void MassToDIndex(std::vector<double>& values) const override;
  void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override;
  double MassToDIndex(double mass) const override;
  void DIndexToMass(std::vector<double>& values) const override;
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override;
  double DIndexToMass(double dindex) const override { return dIndexToMass(dindex); }
  void IndexToMass(int first, int last, std::vector<double>& dst) const override;
  // Unlike the single and range forms, the vector form does not round the index.
  void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const override;
  double IndexToMass(int index) const override { return indexToMass(index); }
  double IndexWidthToMass(double mass, double indexWidth) const override;
  double MassWidthToIndex(double mass, double massWidth) const override;
  void IndexToRaw(const std::vector<int>& src, std::vector<double>& dst) const override;
  double IndexToRaw(int index) const override { return inner_->IndexToRaw(index); }
  void DIndexToRaw(std::vector<double>& values) const override { inner_->DIndexToRaw(values); }
  void DIndexToRaw(const std::vector<double>& src, std::vector<double>& dst) const override;
  double DIndexToRaw(double dindex) const override { return inner_->DIndexToRaw(dindex); }
  void RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const override;
  int RawToIndex(double raw) const override { return inner_->RawToIndex(raw); }
  void RawToDIndex(std::vector<double>& values) const override { inner_->RawToDIndex(values); }
  void RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override;
  double RawToDIndex(double raw) const override { return inner_->RawToDIndex(raw); }
  // Only without a global polynomial: then every non-negative mass is usable.
  std::pair<double, double> monotonicMassRange(double mass) const override;
  std::pair<double, double> usableMassRange(double massInside, double acceptableError) const override;
  std::string ToString() const override;

  // Hands out the live set, not a copy. L, G, T0 and the deviation bound are derived values, so a
  // change made directly on the set reaches them only when InitData next runs; the setters below
  // see to that.
  std::shared_ptr<ICalibrationPolynomialGRON> GetPolynomial() const override { return polynomials_; }
  void SetPolynomial(std::shared_ptr<ICalibrationPolynomialGRON> polynomial) override;
  // Sets T0 together with the parameter, so a caller who wants to change only one has to pass the
  // current value of the other.
  void SetPolynomialParameters(double parameter, double timeOffset) override;
  double GetPolynomialParameter() const override { return polynomials_->GetParameter(); }
  double GetPolynomialTimeOffset() const override { return polynomials_->GetTimeOffset(); }
  void SetPolynomialIntParameter(int value) override;
  int GetPolynomialIntParameter() const override { return polynomials_->GetIntParameter(); }

  void SerializeToBlob(std::vector<unsigned char>& blob) const override;
  std::uint16_t GetCalibrationTypeWord() const override;
  void SerializeToString(std::string& out) const override;
  std::string GetConstantsTag() const override { return kConstantsTag; }
  void SerializeDataToString(std::string& out) const override;

 private:
  // Rebuilds L, G, T0 and the deviation bound from the polynomial set.
  void InitData();
  // Reads the set on each call and throws if the global polynomial is missing or has fewer than
  // two coefficients.
  bool globalPolynomialEnabled() const;
  double& startValue() const;

  logging::Logger logger_;
  // The conversions use this pointer without a check, so it has to be set for the whole life of
  // the object.
  std::shared_ptr<ICalibrationTransformator> inner_;
  std::shared_ptr<ICalibrationPolynomialGRON2> polynomials_;
  int calibMode_ = 0;
  // Half-width of the bracket in which G is inverted, in mass units; 0 means no correction, and
  // the inversion is skipped.
  double deviationBound_ = 0;
  math::CFunction massFunction_;
  // Maps the square root of |G(m)| to the flight time without T0; its argument is not the mass
  // itself.
  math::CFunction timeFunction_;
  // A copy of the set's time offset taken by InitData: massToRaw adds it last and rawToMass
  // subtracts it first, and both must use the same value.
  double timeOffset_ = 0;
  // One slot per thread, so parallel conversions on one object do not overwrite each other's
  // start. An empty slot marks a thread that has not searched yet and gets the default start.
  math::PerThread<std::optional<double>> lastRoot_;
};

}  // namespace ovra::calibration::Transformation
