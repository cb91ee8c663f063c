#pragma once

// Raw-mass policies: MassToRaw, RawToMass and its bool form TryRawToMass for one
// value, with coefficients copied out of the functional constants once, when a
// transformator is built. SquareRoot policies run their polynomial in the signed
// square root of the mass (the time-of-flight laws); NoSquareRoot ones in the
// mass itself.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/constants/i_computation_views.h"
#include "calibration-core/transformation/policies/flipped_quadratic.h"

namespace ovra::calibration::Transformation {

struct SquareRoot {};
struct NoSquareRoot {};

namespace detail {

inline double signedSqrt(double x) { return x < 0 ? -std::sqrt(-x) : std::sqrt(x); }
inline double signedSquare(double x) { return x < 0 ? -(x * x) : x * x; }
inline double signOf(double x) { return x < 0 ? -1.0 : 1.0; }

inline constexpr const char* kComplexSolution =
    "complex valued solution in computation due to invalid calibration constants/value range";

const ICalibrationConstantsFunctionalComputationLinear& linearView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional);
const ICalibrationConstantsFunctionalComputationQuadratic& quadraticView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional);
const ICalibrationConstantsFunctionalComputationCubic& cubicView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional);
const ICalibrationConstantsFunctionalComputationShift& shiftView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional);

// The root u of c2*u*|u| + b*u + (c0 - t) = 0 by the cancellation-free
// formula. The discriminant starts from a1 itself, not from b*b.
struct SquareRootQuadratic {
  double c0 = 0;
  double a1 = 0;
  double c2 = 0;
  double sgn = 1.0;
  double b = 0;

  void setLinearTerm(double linearTerm) {
    a1 = linearTerm;
    sgn = signOf(a1);
    b = signedSqrt(a1);
  }
  double discriminant(double t) const { return t < c0 ? a1 - 4 * (t - c0) * c2 : a1 - 4 * (c0 - t) * c2; }
  double root(double t, double d) const { return (c0 - t) / ((std::sqrt(d) * sgn + b) * (-0.5)); }
  double root(double t) const {
    const double d = discriminant(t);
    if (d < 0) throw std::logic_error(kComplexSolution);
    return root(t, d);
  }
};

}  // namespace detail

template <class Tag>
class RMLinear {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    const auto& linear = detail::linearView(functional);
    c0_ = linear.GetConstantTerm();
    c1_ = linear.GetLinearTerm();
  }

  double MassToRaw(double mass) const;
  double RawToMass(double raw) const;
  bool TryRawToMass(double raw, double& mass) const {
    mass = RawToMass(raw);
    return true;
  }

  double constantTerm() const { return c0_; }
  double linearTerm() const { return c1_; }

 private:
  double c0_ = 0;
  double c1_ = 0;
};

// t = c0 + sgn(m*a1) * sqrt(|m*a1|)
template <>
inline double RMLinear<SquareRoot>::MassToRaw(double mass) const {
  return detail::signedSqrt(mass * c1_) + c0_;
}

template <>
inline double RMLinear<SquareRoot>::RawToMass(double raw) const {
  return detail::signedSquare(raw - c0_) / c1_;
}

template <class Tag>
class RMQuadratic;

// t = (m*c2 + sgn(m*a1)*sqrt(|m*a1|)) + c0, continued point-symmetrically below c0.
template <>
class RMQuadratic<SquareRoot> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    const auto& quadratic = detail::quadraticView(functional);
    law_.c0 = quadratic.GetConstantTerm();
    law_.c2 = quadratic.GetQuadraticTerm();
    law_.setLinearTerm(quadratic.GetLinearTerm());
  }

  double MassToRaw(double mass) const { return (mass * law_.c2 + detail::signedSqrt(mass * law_.a1)) + law_.c0; }
  double RawToMass(double raw) const { return detail::signedSquare(law_.root(raw)); }
  bool TryRawToMass(double raw, double& mass) const {
    const double d = law_.discriminant(raw);
    if (d < 0) return false;
    mass = detail::signedSquare(law_.root(raw, d));
    return true;
  }

 private:
  detail::SquareRootQuadratic law_;
};

// The coefficients of a quadratic in the mass itself; the models that use it
// add their own mass <-> raw formulas around the shared inversion.
template <>
class RMQuadratic<NoSquareRoot> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    const auto& quadratic = detail::quadraticView(functional);
    c0_ = quadratic.GetConstantTerm();
    c1_ = quadratic.GetLinearTerm();
    c2_ = quadratic.GetQuadraticTerm();
    q3_ = quadratic.GetSquaredLinearTerm();
    s_ = detail::signOf(c1_);
    b_ = c1_;
    b2_ = c1_ * c1_;
  }

  // The u with c0 + c1*u + c2*u*u = x for x >= c0, and c0 + c1*u - c2*u*u = x
  // below c0.
  double invert(double x) const {
    const double d = x < c0_ ? b2_ - 4 * c2_ * (x - c0_) : b2_ - 4 * c2_ * (c0_ - x);
    if (d < 0) throw std::logic_error(detail::kComplexSolution);
    return (c0_ - x) / (-0.5 * (s_ * std::sqrt(d) + b_));
  }

  double constantTerm() const { return c0_; }
  double linearTerm() const { return c1_; }
  double quadraticTerm() const { return c2_; }
  double squaredLinearTerm() const { return q3_; }

 private:
  double c0_ = 0;
  double c1_ = 0;
  double c2_ = 0;
  double q3_ = 0;
  double s_ = 0;
  double b_ = 0;
  double b2_ = 0;
};

class RMQuadraticTilt {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    const auto& quadratic = detail::quadraticView(functional);
    c0_ = quadratic.GetConstantTerm();
    c1_ = quadratic.GetLinearTerm();
    c2_ = quadratic.GetQuadraticTerm();
  }

  double constantTerm() const { return c0_; }
  double linearTerm() const { return c1_; }
  double quadraticTerm() const { return c2_; }

 private:
  double c0_ = 0;
  double c1_ = 0;
  double c2_ = 0;
};

template <class Tag>
class RMCubic;

// t = ((c3*u + c2)*u + b)*u + c0 with u the signed square root of the mass. The
// inverse starts from the quadratic root and refines it with two Newton steps
// of fixed slope.
template <>
class RMCubic<SquareRoot> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    const auto& cubic = detail::cubicView(functional);
    start_.c0 = cubic.GetConstantTerm();
    const double linearTerm = cubic.GetLinearTerm();
    start_.c2 = cubic.GetQuadraticTerm();
    c3_ = cubic.GetCubicCoefficient();
    start_.setLinearTerm(linearTerm);
  }

  double MassToRaw(double mass) const {
    const double u = detail::signedSqrt(mass);
    return ((c3_ * u + start_.c2) * u + start_.b) * u + start_.c0;
  }

  double RawToMass(double raw) const {
    double u = start_.root(raw);
    if (u > 0 && c3_ != 0) u = refine(u, raw);
    return detail::signedSquare(u);
  }

 private:
  // Below this flight time the start is not rescaled by the time ratio.
  static constexpr double kRescaleFloor = 20.0;

  double refine(double u, double raw) const {
    const double startTime = MassToRaw(u * u);
    u = (u * raw) / (startTime > kRescaleFloor ? startTime : kRescaleFloor);
    const double slope = (u * 3 * c3_ + (start_.c2 + start_.c2)) * u + start_.b;
    u = u - (MassToRaw(detail::signedSquare(u)) - raw) / slope;
    u = u - (MassToRaw(detail::signedSquare(u)) - raw) / slope;
    return u;
  }

  detail::SquareRootQuadratic start_;
  double c3_ = 0;
};

// Applies an inner policy to the shifted mass m + shift.
template <class RM>
class RMShift {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    shift_ = detail::shiftView(functional).GetMassShift();
    inner_.UpdateFunctionalConstants(functional);
  }

  double MassToRaw(double mass) const { return inner_.MassToRaw(mass + shift_); }
  double RawToMass(double raw) const { return inner_.RawToMass(raw) - shift_; }
  // Uses the throwing inversion: a time without a mass is an error here, not false.
  bool TryRawToMass(double raw, double& mass) const {
    mass = inner_.RawToMass(raw) - shift_;
    return true;
  }

 private:
  double shift_ = 0;
  RM inner_;
};

namespace detail {

// A reciprocal of exactly zero has no mass; NaN passes as one.
inline bool massOfReciprocal(double reciprocal, double& mass) {
  if (reciprocal == 0) return false;
  mass = 1 / reciprocal;
  return true;
}

}  // namespace detail

// Frequency models: the inner policy's coefficients act on the reciprocal of
// the mass, raw = c0 + c1 * (1/m) (+ c2 * (1/m)^2).
template <class RM>
class RMReciprocal;

template <>
class RMReciprocal<RMLinear<NoSquareRoot>> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    inner_.UpdateFunctionalConstants(std::move(functional));
  }

  double MassToRaw(double mass) const { return (1 / mass) * inner_.linearTerm() + inner_.constantTerm(); }
  double RawToMass(double raw) const { return 1 / reciprocalMass(raw); }
  bool TryRawToMass(double raw, double& mass) const { return detail::massOfReciprocal(reciprocalMass(raw), mass); }

 private:
  double reciprocalMass(double raw) const { return (raw - inner_.constantTerm()) / inner_.linearTerm(); }

  RMLinear<NoSquareRoot> inner_;
};

template <>
class RMReciprocal<RMQuadraticTilt> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    inner_.UpdateFunctionalConstants(std::move(functional));
  }

  double MassToRaw(double mass) const {
    const double y = 1 / mass;
    return (y * y) * inner_.quadraticTerm() + (y * inner_.linearTerm() + inner_.constantTerm());
  }
  double RawToMass(double raw) const { return 1 / reciprocalMass(raw); }
  bool TryRawToMass(double raw, double& mass) const { return detail::massOfReciprocal(reciprocalMass(raw), mass); }

 private:
  double reciprocalMass(double raw) const {
    return calibration::detail::solveFlippedContinuedQuadraticEquation(inner_.quadraticTerm(), inner_.linearTerm(),
                                                                       inner_.constantTerm() - raw);
  }

  RMQuadraticTilt inner_;
};

// Raw-mass models whose polynomial runs from raw to mass: mass = c0 + c1 * raw
// (+ c2 * raw^2), the raw value found by inverting it.
template <class RM>
class RMInverse;

template <>
class RMInverse<RMLinear<NoSquareRoot>> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    inner_.UpdateFunctionalConstants(std::move(functional));
  }

  double MassToRaw(double mass) const { return (mass - inner_.constantTerm()) / inner_.linearTerm(); }
  double RawToMass(double raw) const { return raw * inner_.linearTerm() + inner_.constantTerm(); }
  bool TryRawToMass(double raw, double& mass) const {
    mass = RawToMass(raw);
    return true;
  }

 private:
  RMLinear<NoSquareRoot> inner_;
};

template <>
class RMInverse<RMQuadratic<NoSquareRoot>> {
 public:
  void UpdateFunctionalConstants(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
    inner_.UpdateFunctionalConstants(std::move(functional));
  }

  // Below c0 the curve is the point reflection of the one above it.
  double MassToRaw(double mass) const { return inner_.invert(mass); }
  double RawToMass(double raw) const {
    return raw * raw * inner_.quadraticTerm() + raw * inner_.linearTerm() + inner_.constantTerm();
  }
  bool TryRawToMass(double raw, double& mass) const {
    mass = RawToMass(raw);
    return true;
  }

 private:
  RMQuadratic<NoSquareRoot> inner_;
};

}  // namespace ovra::calibration::Transformation
