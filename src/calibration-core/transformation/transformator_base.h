/*
 * Implements the conversion interface once for models that differ only in their policies. Mass and
 * index are linked through raw: a mass goes to raw by the first policy and on to an index by the
 * second, and the way back runs in reverse. Single values and batches share the same inline
 * conversions. The constants, the mode information and the index offset are the shared state, and
 * the index policy has to be refreshed when the physical constants change.
 */
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/width_rules.h"
#include "calibration-core/utilities/transformation_functors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {

// A model built from a pair of constants: RawMassPolicy converts between mass
// and raw, RawIndexPolicy between fractional index and raw. The template owns
// private clones of the constants and hands out clones, so no caller reaches
// them; only SetCalibMode writes to the held functional constants.
//
// The lower-case conversions are the inline arithmetic that the batch forms run;
// the interface slots are thin wrappers around them.
template <class Derived, class RawMassPolicy, class RawIndexPolicy, class ConstantsSettingPolicy>
class Transformator : public virtual ICalibrationTransformator, public virtual ICalibrationSerializationTransformators {
 public:
  Transformator(std::shared_ptr<ICalibrationConstantsFunctional> functional,
                std::shared_ptr<ICalibrationConstantsPhysical> physical, double indexOffset,
                std::shared_ptr<IMeasurementModeInfo> modeInfo)
      : functional_(cloneAndCast(functional)), physical_(cloneAndCast(physical)) {
    // The setting policy works on the clones before the conversion policies read them, so any
    // adjustment it makes is already in place for both and the caller's constants stay as they
    // were.
    ConstantsSettingPolicy{}(functional_, physical_);
    rawMass_.UpdateFunctionalConstants(functional_);
    rawIndex_.UpdatePhysicalConstants(physical_);
    // The qualified name fixes which version runs, since an override in a derived class can't take
    // part during construction.
    Transformator::SetMeasurementModeInfo(modeInfo);
    indexOffset_ = indexOffset;
  }

  double massToRaw(double mass) const { return rawMass_.MassToRaw(mass); }
  double rawToMass(double raw) const { return rawMass_.RawToMass(raw); }
  // The offset is passed with every call instead of being stored in the policy, so a new offset
  // takes effect without refreshing rawIndex_.
  double dIndexToRaw(double dindex) const { return rawIndex_.toRaw(dindex, indexOffset_); }
  double indexToRaw(int index) const { return dIndexToRaw(static_cast<double>(index)); }
  double rawToDIndex(double raw) const { return rawIndex_.toDIndex(raw, indexOffset_); }
  // The integer form goes through the fractional index, so the choice of whole number is left to
  // integerIndex for raw values and masses alike.
  int rawToIndex(double raw) const { return integerIndex(rawToDIndex(raw)); }
  double massToDIndex(double mass) const { return rawToDIndex(massToRaw(mass)); }
  int massToIndex(double mass) const { return integerIndex(massToDIndex(mass)); }
  // The two policies are chained through raw; the index offset enters in the first step only.
  double dIndexToMass(double dindex) const { return rawToMass(dIndexToRaw(dindex)); }
  double indexToMass(int index) const { return rawToMass(indexToRaw(index)); }

  // The functional constants are used without a null check here and in the mode accessors, so they
  // must be present.
  int GetTransformatorStrategy() const override { return functional_->GetTransformatorStrategy(); }
  double GetIndexOffset() const override { return indexOffset_; }
  // Each call makes a new clone. Changing the result doesn't change the model, and loops do better
  // to fetch it once.
  std::shared_ptr<ICalibrationConstantsFunctional> GetFunctionalConstants() const override {
    return cloneOrEmpty(functional_);
  }
  std::shared_ptr<ICalibrationConstantsPhysical> GetPhysicalConstants() const override {
    return cloneOrEmpty(physical_);
  }
  std::shared_ptr<IMeasurementModeInfo> GetMeasurementModeInfo() const override { return cloneOrEmpty(modeInfo_); }
  // A null argument clears the mode information; otherwise a clone is kept, so later changes to
  // the caller's object don't reach the model.
  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) override {
    modeInfo_ = cloneOrEmpty(info);
  }
  int GetCalibMode() const override { return functional_->GetCalibMode(); }
  void SetCalibMode(const int& mode) override { functional_->SetCalibMode(mode); }

  // Only the constants decide: the index offset and the mode information do not.
  bool Equals(const ICalibrationTransformator& other) const override {
    // The other model must be of the Derived type or a subclass of it; a different model is
    // unequal even if its constants match.
    if (dynamic_cast<const Derived*>(&other) == nullptr) return false;
    const auto functional = other.GetFunctionalConstants();
    // Null constants in the other model are an error and throw, rather than counting as a
    // difference.
    if (!functional) OVRA_THROW_LOCATED(std::logic_error("The 'other' transformator has null functional constants."));
    // The physical constants are fetched and compared only when the functional ones agree.
    if (!functional->Equals(GetFunctionalConstants())) return false;
    const auto physical = other.GetPhysicalConstants();
    if (!physical) OVRA_THROW_LOCATED(std::logic_error("The 'other' transformator has null physical constants."));
    return physical->Equals(GetPhysicalConstants());
  }

  void SetIndexOffset(double offset) override { indexOffset_ = offset; }
  // Moves the offset out of the model and into its constants. The value is saved first so that
  // both sets receive the same number.
  void AssimilateIndexOffset() override {
    const double offset = indexOffset_;
    if (physical_) physical_->AssimilateIndexOffset(offset);
    if (functional_) functional_->AssimilateIndexOffset(offset);
    // Once the constants have taken the offset in, keeping it here as well would count it twice in
    // the index conversions.
    indexOffset_ = 0;
    // The index policy must see the changed physical constants, or it could go on converting with
    // the earlier state.
    rawIndex_.UpdatePhysicalConstants(physical_);
  }
  void AdaptRawIndexTransform(double first, double second) override {
    physical_->AdaptRawIndexTransform(first, second);
    // The refresh has to follow the change, for the same reason as in AssimilateIndexOffset.
    rawIndex_.UpdatePhysicalConstants(physical_);
  }

  // The one-argument batch forms overwrite the values in place, while the two-argument forms leave
  // the source untouched.
  void MassToRaw(std::vector<double>& values) const override { batch<Functors::MassRawTransformFunctor>(values); }
  void MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::MassRawTransformFunctor>(src, dst);
  }
  double MassToRaw(double mass) const override { return massToRaw(mass); }
  void RawToMass(std::vector<double>& values) const override { batch<Functors::RawMassTransformFunctor>(values); }
  void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::RawMassTransformFunctor>(src, dst);
  }
  // This form reports failure through its return value and uses a separate policy call from the
  // plain conversion. The range clamp for time-of-flight models relies on that result to find
  // masses that can't be inverted.
  bool RawToMass(double raw, double& mass) const override { return rawMass_.TryRawToMass(raw, mass); }
  double RawToMass(double raw) const override { return rawToMass(raw); }
  void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const override {
    batch<Functors::MassIndexTransformFunctor>(src, dst);
  }
  int MassToIndex(double mass) const override { return massToIndex(mass); }
  void MassToDIndex(std::vector<double>& values) const override { batch<Functors::MassDIndexTransformFunctor>(values); }
  void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::MassDIndexTransformFunctor>(src, dst);
  }
  double MassToDIndex(double mass) const override { return massToDIndex(mass); }
  // The span forms write into storage that the caller owns. A span can't grow, so the destination
  // has to be sized beforehand.
  void MassToDIndexInto(std::span<const double> src, std::span<double> dst) const override {
    batch<Functors::MassDIndexTransformFunctor>(src, dst);
  }
  void DIndexToMass(std::vector<double>& values) const override { batch<Functors::DIndexMassTransformFunctor>(values); }
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::DIndexMassTransformFunctor>(src, dst);
  }
  double DIndexToMass(double dindex) const override { return dIndexToMass(dindex); }
  void DIndexToMassInto(std::span<const double> src, std::span<double> dst) const override {
    batch<Functors::DIndexMassTransformFunctor>(src, dst);
  }
  // Converts a run of consecutive indices from its bounds, without the caller having to build a
  // list of them.
  void IndexToMass(int first, int last, std::vector<double>& dst) const override {
    Functors::RangeTransformation(Functors::IndexMassTransformFunctor<Transformator>{*this}, first, last, dst);
  }
  void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const override {
    batch<Functors::IndexMassTransformFunctor>(src, dst);
  }
  double IndexToMass(int index) const override { return indexToMass(index); }
  // A width has no fixed conversion factor on a curved scale, so the mass at which it applies is
  // needed too.
  double IndexWidthToMass(double mass, double indexWidth) const override {
    return indexWidthToMass(*this, mass, indexWidth);
  }
  double MassWidthToIndex(double mass, double massWidth) const override {
    return massWidthToIndex(*this, mass, massWidth);
  }
  void IndexToRaw(const std::vector<int>& src, std::vector<double>& dst) const override {
    batch<Functors::IndexRawTransformFunctor>(src, dst);
  }
  double IndexToRaw(int index) const override { return indexToRaw(index); }
  void DIndexToRaw(std::vector<double>& values) const override { batch<Functors::DIndexRawTransformFunctor>(values); }
  void DIndexToRaw(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::DIndexRawTransformFunctor>(src, dst);
  }
  double DIndexToRaw(double dindex) const override { return dIndexToRaw(dindex); }
  void RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const override {
    batch<Functors::RawIndexTransformFunctor>(src, dst);
  }
  int RawToIndex(double raw) const override { return rawToIndex(raw); }
  void RawToDIndex(std::vector<double>& values) const override { batch<Functors::RawDIndexTransformFunctor>(values); }
  void RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override {
    batch<Functors::RawDIndexTransformFunctor>(src, dst);
  }
  double RawToDIndex(double raw) const override { return rawToDIndex(raw); }

 protected:
  // These accessors give derived classes the held objects without cloning, so the pointers must
  // not be null and the references must not outlive the model.
  const ICalibrationConstantsFunctional& functionalConstants() const { return *functional_; }
  // Changes made through this reference act on the model's own constants, unlike changes to what
  // GetFunctionalConstants returns.
  ICalibrationConstantsFunctional& mutableFunctionalConstants() { return *functional_; }
  const ICalibrationConstantsPhysical& physicalConstants() const { return *physical_; }

 private:
  // Null stays null, which lets the mode information be absent without a check in its getter or
  // setter.
  template <class T>
  static std::shared_ptr<T> cloneOrEmpty(const std::shared_ptr<T>& held) {
    if (!held) return nullptr;
    return cloneAs<T>(*held);
  }

  // The functor is built on this concrete template type, so it can reach the non-virtual
  // lower-case conversions without a virtual call for each element.
  template <template <class> class Functor, class T>
  void batch(std::vector<T>& values) const {
    Functors::BatchTransformation(Functor<Transformator>{*this}, values);
  }
  // Source and destination element types may differ, as for masses turned into integer indices.
  template <template <class> class Functor, class S, class D>
  void batch(const std::vector<S>& src, std::vector<D>& dst) const {
    Functors::BatchTransformation(Functor<Transformator>{*this}, src, dst);
  }
  template <template <class> class Functor>
  void batch(std::span<const double> src, std::span<double> dst) const {
    Functors::BatchTransformationInto(Functor<Transformator>{*this}, src, dst);
  }

  // Both constants are cloned in the initializer list, before the constructor body hands them to
  // the policies.
  std::shared_ptr<ICalibrationConstantsFunctional> functional_;
  std::shared_ptr<ICalibrationConstantsPhysical> physical_;
  // Stays empty until information is set; the conversions don't read it.
  std::shared_ptr<IMeasurementModeInfo> modeInfo_;
  // Both policies are default-constructed and get their constants in the constructor body, so a
  // policy type needs a default constructor.
  RawMassPolicy rawMass_;
  RawIndexPolicy rawIndex_;
  // Kept apart from the physical constants until AssimilateIndexOffset merges it into them and
  // resets it to 0.
  double indexOffset_ = 0;
};

}  // namespace ovra::calibration::Transformation
