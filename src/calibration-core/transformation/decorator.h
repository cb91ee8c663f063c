/*
 * Provides the parts from which calibration decorators are assembled. ConstDecorator and Decorator
 * hold the wrapped calibration, while ConstMethodsForwarder and SerializationForwarder hold
 * nothing and fetch it for each call through the virtual GetInternalTransformator. The interfaces
 * are inherited virtually, so a class that combines a holder with forwarders has one shared
 * decorator interface, and the holder's override answers the forwarders. Such a class then
 * overrides just the operations it wants to change.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation {
namespace detail {

// Holds the decoratee. It is shared, not cloned: copies of a decorator point to
// the same decoratee.
template <class P>
class DecoratorBase : public virtual ICalibrationTransformatorDecorator {
 public:
  explicit DecoratorBase(P decoratee) : decoratee_(std::move(decoratee)) {
    // Tests the member, because the parameter has already been moved from.
    if (!decoratee_) OVRA_THROW_LOCATED(std::invalid_argument("Decorator needs non-null decoratee."));
  }

  const ICalibrationTransformator& GetInternalTransformator() const override {
    // The constructor rules out null, but moving from a decorator leaves its pointer empty.
    if (!decoratee_) OVRA_THROW_LOCATED(std::invalid_argument("Currently no internal transformator available."));
    return *decoratee_;
  }

  // Walks down the chain by recursion until it meets an object that is no decorator. With A around
  // B around a model, A asks B, and B returns the model's GetCalibMode.
  int GetInnermostCalibMode() const override {
    const ICalibrationTransformator& inner = GetInternalTransformator();
    if (const auto* decorator = dynamic_cast<const ICalibrationTransformatorDecorator*>(&inner))
      return decorator->GetInnermostCalibMode();
    return inner.GetCalibMode();
  }

 protected:
  // The const applies to the pointer only: derived classes cannot replace the decoratee, but
  // Decorator can still reach it as mutable.
  const P& decoratee() const { return decoratee_; }

 private:
  P decoratee_;
};

}  // namespace detail

// The using declaration for GetInternalTransformator keeps the const overload visible; the
// non-const one declared here would otherwise hide it by name.
class ConstDecorator : public detail::DecoratorBase<std::shared_ptr<const ICalibrationTransformator>> {
 public:
  using DecoratorBase::DecoratorBase;
  using DecoratorBase::GetInternalTransformator;
  ICalibrationTransformator& GetInternalTransformator() override;
};

// Changes made through the non-const accessor reach the shared decoratee and so show in every
// decorator that points to it.
class Decorator : public detail::DecoratorBase<std::shared_ptr<ICalibrationTransformator>> {
 public:
  using DecoratorBase::DecoratorBase;
  using DecoratorBase::GetInternalTransformator;
  ICalibrationTransformator& GetInternalTransformator() override { return *decoratee(); }
};

// The read-only operations, each passed on to GetInternalTransformator().
class ConstMethodsForwarder : public virtual ICalibrationTransformator,
                              public virtual ICalibrationTransformatorDecorator {
 public:
  int GetTransformatorStrategy() const override { return inner().GetTransformatorStrategy(); }
  double GetIndexOffset() const override { return inner().GetIndexOffset(); }
  std::shared_ptr<ICalibrationConstantsFunctional> GetFunctionalConstants() const override {
    return inner().GetFunctionalConstants();
  }
  std::shared_ptr<ICalibrationConstantsPhysical> GetPhysicalConstants() const override {
    return inner().GetPhysicalConstants();
  }
  std::shared_ptr<IMeasurementModeInfo> GetMeasurementModeInfo() const override {
    return inner().GetMeasurementModeInfo();
  }
  // Goes one level down and takes that object's answer, so a decorator inside the chain that
  // overrides GetCalibMode is respected. GetInnermostCalibMode passes such a decorator by.
  int GetCalibMode() const override { return inner().GetCalibMode(); }

  // Each overload calls the decoratee's overload of the same signature; none is built on another.
  // A decorator that alters a conversion therefore has to override its scalar, in-place and
  // two-vector forms alike, or they will disagree.
  void MassToRaw(std::vector<double>& values) const override { inner().MassToRaw(values); }
  void MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().MassToRaw(src, dst);
  }
  double MassToRaw(double mass) const override { return inner().MassToRaw(mass); }
  void RawToMass(std::vector<double>& values) const override { inner().RawToMass(values); }
  void RawToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().RawToMass(src, dst);
  }
  bool RawToMass(double raw, double& mass) const override { return inner().RawToMass(raw, mass); }
  double RawToMass(double raw) const override { return inner().RawToMass(raw); }
  void MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const override {
    inner().MassToIndex(src, dst);
  }
  int MassToIndex(double mass) const override { return inner().MassToIndex(mass); }
  void MassToDIndex(std::vector<double>& values) const override { inner().MassToDIndex(values); }
  void MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().MassToDIndex(src, dst);
  }
  double MassToDIndex(double mass) const override { return inner().MassToDIndex(mass); }
  void DIndexToMass(std::vector<double>& values) const override { inner().DIndexToMass(values); }
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().DIndexToMass(src, dst);
  }
  double DIndexToMass(double dindex) const override { return inner().DIndexToMass(dindex); }
  // The work continues inside the decoratee and does not come back to the decorator. Overriding
  // RawToMass alone thus leaves the index-to-mass results as the decoratee computes them.
  void IndexToMass(int first, int last, std::vector<double>& dst) const override {
    inner().IndexToMass(first, last, dst);
  }
  void IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const override {
    inner().IndexToMass(src, dst);
  }
  double IndexToMass(int index) const override { return inner().IndexToMass(index); }
  double IndexWidthToMass(double mass, double indexWidth) const override {
    return inner().IndexWidthToMass(mass, indexWidth);
  }
  double MassWidthToIndex(double mass, double massWidth) const override {
    return inner().MassWidthToIndex(mass, massWidth);
  }
  void IndexToRaw(const std::vector<int>& src, std::vector<double>& dst) const override {
    inner().IndexToRaw(src, dst);
  }
  double IndexToRaw(int index) const override { return inner().IndexToRaw(index); }
  void DIndexToRaw(std::vector<double>& values) const override { inner().DIndexToRaw(values); }
  void DIndexToRaw(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().DIndexToRaw(src, dst);
  }
  double DIndexToRaw(double dindex) const override { return inner().DIndexToRaw(dindex); }
  void RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const override {
    inner().RawToIndex(src, dst);
  }
  int RawToIndex(double raw) const override { return inner().RawToIndex(raw); }
  void RawToDIndex(std::vector<double>& values) const override { inner().RawToDIndex(values); }
  void RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const override {
    inner().RawToDIndex(src, dst);
  }
  double RawToDIndex(double raw) const override { return inner().RawToDIndex(raw); }

 private:
  // The cast makes the name lookup start in the decorator interface. The call is still virtual and
  // ends in the override of the holder that the final class combines with this forwarder.
  const ICalibrationTransformator& inner() const {
    return static_cast<const ICalibrationTransformatorDecorator&>(*this).GetInternalTransformator();
  }
};

// The text and binary forms of the decoratee.
class SerializationForwarder : public virtual ICalibrationSerializationTransformators,
                               public virtual ICalibrationTransformatorDecorator {
 public:
  // The output is the decoratee's alone, with no trace of the decorator. The type word and the
  // blob come from the same object and so match each other; a decorator that overrides one should
  // consider the other.
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { inner().SerializeToBlob(blob); }
  std::uint16_t GetCalibrationTypeWord() const override { return inner().GetCalibrationTypeWord(); }
  void SerializeToString(std::string& out) const override { inner().SerializeToString(out); }
  std::string GetConstantsTag() const override { return inner().GetConstantsTag(); }
  void SerializeDataToString(std::string& out) const override { inner().SerializeDataToString(out); }

 private:
  // A decoratee without the serialization interface makes the cast throw std::bad_cast.
  const ICalibrationSerializationTransformators& inner() const {
    // The interface is looked up at each call and not at construction, so a decoratee without it
    // is accepted at first and fails on the first serialization call.
    return dynamic_cast<const ICalibrationSerializationTransformators&>(
        static_cast<const ICalibrationTransformatorDecorator&>(*this).GetInternalTransformator());
  }
};

}  // namespace ovra::calibration::Transformation
