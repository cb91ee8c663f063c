/*
 * Picks and builds the m/z transformator that fits a pair of functional and physical calibration
 * constants. createTransformator finds the family from the dynamic type of the functional
 * constants, checks that the physical constants belong to it and hands both to that family's entry
 * point. The entry point then settles the model, from the FTMS mode or from the size of the higher
 * coefficients, and calls its constructor or maker. Code that already knows the family can call an
 * entry point directly. No state is kept between calls. The zuv makers at the end build a
 * correction polynomial and wrap a finished transformator with it.
 */
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_cubic.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_linear.h"
#include "calibration-core/transformation/tof2/calibration_transformator_tof2_quadratic.h"
#include "calibration-core/transformation/zuv/calibration_polynomial_zuv.h"
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

using Functional = std::shared_ptr<ICalibrationConstantsFunctional>;
using Physical = std::shared_ptr<ICalibrationConstantsPhysical>;

// The largest FTMS calibration mode; negative modes count as larger.
constexpr unsigned kMaxFtmsMode = 6;
// An ion-trap calibration whose quadratic term is this small against its linear term is linear.
constexpr double kTrapQuadraticThreshold = 1e-9;

// A null pointer gives false, since dynamic_cast maps null to null, so callers need no separate
// null test.
template <class Interface>
bool is(const ICloneable* constants) {
  return dynamic_cast<const Interface*>(constants) != nullptr;
}

// An empty physical pointer fails the same test, so it is refused here with the same message as
// constants of another family.
template <class PhysicalInterface>
void requirePhysical(const Physical& physical) {
  if (!is<PhysicalInterface>(physical.get()))
    OVRA_THROW(std::invalid_argument("createTransformator: invalid calibration constants: types differ"));
}

// The typed pointer shares ownership with the one passed in. An empty pointer and a wrong type
// both throw, and the caller supplies the message so that the error names the entry point that was
// called.
template <class Interface>
std::shared_ptr<Interface> as(const std::shared_ptr<ICalibrationConstantsFunctional>& functional, const char* message) {
  auto typed = std::dynamic_pointer_cast<Interface>(functional);
  if (!typed) OVRA_THROW(std::invalid_argument(message));
  return typed;
}

// Unlike as, this does not throw on a mismatch: the result is then an empty pointer that travels
// on to the model.
std::shared_ptr<ICalibrationConstantsPhysicalTOF> asTofPhysical(const Physical& physical) {
  return std::dynamic_pointer_cast<ICalibrationConstantsPhysicalTOF>(physical);
}

}  // namespace

std::unique_ptr<ICalibrationTransformator> createTransformator(Functional functional, Physical physical) {
  // The raw pointer serves the type tests only. Each branch moves functional away and returns at
  // once, so the pointer is not used after a move.
  const ICalibrationConstantsFunctional* constants = functional.get();
  // The first matching test wins, so constants that implement several of these interfaces are
  // built as the earliest family in this sequence.
  if (is<ICalibrationConstantsFunctionalTOF2>(constants)) {
    requirePhysical<ICalibrationConstantsPhysicalTOF>(physical);
    return createTransformatorTof2(std::move(functional), std::move(physical));
  }
  if (is<ICalibrationConstantsFunctionalTOF1>(constants)) {
    // TOF1 and TOF2 share one physical interface, so physical constants cannot tell the two
    // families apart; only the functional constants do.
    requirePhysical<ICalibrationConstantsPhysicalTOF>(physical);
    return createTransformatorTof(std::move(functional), std::move(physical));
  }
  if (is<ICalibrationConstantsFunctionalFTMS>(constants)) {
    requirePhysical<ICalibrationConstantsPhysicalFTMS>(physical);
    return createTransformatorIcr(std::move(functional), std::move(physical));
  }
  if (is<ICalibrationConstantsFunctionalVantrel>(constants)) {
    requirePhysical<ICalibrationConstantsPhysicalVantrel>(physical);
    return createTransformatorTrap(std::move(functional), std::move(physical));
  }
  // The linear family is recognised by a predicate declared with the model makers instead of by an
  // interface test.
  if (isLinearFunctionalConstants(constants)) {
    requirePhysical<ICalibrationConstantsPhysicalLinear>(physical);
    return makeCalibrationTransformatorLinear(std::move(functional), std::move(physical));
  }
  OVRA_THROW(std::invalid_argument("createTransformator: invalid transformator: type unknown"));
}

std::unique_ptr<ICalibrationTransformator> createTransformatorIcr(Functional functional, Physical physical) {
  const auto ftms = as<ICalibrationConstantsFunctionalFTMS>(
      functional, "createTransformatorIcr: expected ICalibrationConstantsFunctionalFTMS");
  const int mode = ftms->GetCalibMode();
  // The cast lets one comparison cover both ends of the range: with a 32-bit unsigned, mode -1
  // becomes 4294967295 and fails just as 7 does. The message prints the signed value. A mode
  // outside 0..6 raises runtime_error, while the modes inside it that have no model raise
  // invalid_argument.
  if (static_cast<unsigned>(mode) > kMaxFtmsMode)
    OVRA_THROW(std::runtime_error("createTransformatorIcr: unknown ftms mode. Expected 0..6, but CalibMode = " +
                                  std::to_string(mode)));
  const auto ftmsPhysical = std::dynamic_pointer_cast<ICalibrationConstantsPhysicalFTMS>(physical);
  // Modes that differ by 4 share a maker. The mode number alone picks the case, so constants that
  // report mode 0 without implementing the FTMS04 interface reach the maker as an empty pointer.
  switch (mode) {
    case 0:
    case 4:
      return makeFtms04Transformator(std::dynamic_pointer_cast<ICalibrationConstantsFunctionalFTMS04>(functional),
                                     ftmsPhysical);
    case 1:
    case 5:
      return makeFtms15Transformator(std::dynamic_pointer_cast<ICalibrationConstantsFunctionalFTMS1356>(functional),
                                     ftmsPhysical);
    case 2:
      OVRA_THROW(std::invalid_argument("createTransformatorIcr: mode 2 not supported [YV]"));
    // Only 3 and 6 can arrive here, because the range check and the cases above take every other
    // value; the message relies on that.
    default:
      OVRA_THROW(std::invalid_argument("createTransformatorIcr: mode 3 and 6 not supported [YV]"));
  }
}

// A mass shift always needs the cubic model, even without a cubic term.
std::unique_ptr<ICalibrationTransformator> createTransformatorTof2(Functional functional, Physical physical) {
  auto tof2 = as<ICalibrationConstantsFunctionalTOF2>(
      functional, "createTransformatorTof2: funcConsts is not of type ICalibrationConstantsFunctionalTOF2");
  const double c4 = tof2->GetMassShift();
  const double c3 = tof2->GetC3();
  const double c2 = tof2->GetC2();
  auto tofPhysical = asTofPhysical(physical);
  // The comparisons with zero are exact, so even a tiny coefficient selects the higher model. With
  // c3 = c4 = 0, c2 = 1e-12 gives the quadratic model and c2 = 0 the linear one; c4 = 0.5 gives
  // the cubic model whatever c2 is. A NaN in c3 or c4 also leads to the cubic model, as NaN never
  // equals 0.
  if (c4 == 0.0 && c3 == 0.0) {
    if (c2 != 0.0)
      return std::make_unique<Transformation::CalibrationTransformatorTOF2Quadratic>(std::move(tof2),
                                                                                     std::move(tofPhysical));
    return std::make_unique<Transformation::CalibrationTransformatorTOF2Linear>(std::move(tof2),
                                                                                std::move(tofPhysical));
  }
  return std::make_unique<Transformation::CalibrationTransformatorTOF2Cubic>(std::move(tof2), std::move(tofPhysical));
}

std::unique_ptr<ICalibrationTransformator> createTransformatorTof(Functional functional, Physical physical) {
  auto tof1 = as<ICalibrationConstantsFunctionalTOF1>(
      functional, "createTransformatorTof: funcConsts is not of type ICalibrationConstantsFunctionalTOF1");
  auto tofPhysical = asTofPhysical(physical);
  // TOF1 has no cubic term or mass shift to consider, so c2 alone decides. A NaN differs from 0
  // and selects the quadratic model.
  if (tof1->GetC2() != 0.0)
    return std::make_unique<Transformation::CalibrationTransformatorTOFQuadratic>(std::move(tof1),
                                                                                  std::move(tofPhysical));
  return std::make_unique<Transformation::CalibrationTransformatorTOFLinear>(std::move(tof1), std::move(tofPhysical));
}

// The limit grows with c1: for c1 = 2000 it is 2e-6, so c2 = 1e-6 counts as linear and c2 = -3e-6
// as quadratic. With c1 = 0 only c2 = 0 is linear.
bool detail::trapCalibrationIsLinear(double c1, double c2) { return c1 * kTrapQuadraticThreshold >= std::fabs(c2); }

std::unique_ptr<ICalibrationTransformator> createTransformatorTrap(Functional functional, Physical physical) {
  auto trap = as<ICalibrationConstantsFunctionalVantrel>(
      functional, "createTransformatorTrap: funcConsts is not of type ICalibrationConstantsFunctionalVantrel");
  const double c2 = trap->GetC2();
  const double c1 = trap->GetC1();
  auto trapPhysical = std::dynamic_pointer_cast<ICalibrationConstantsPhysicalVantrel>(physical);
  // Unlike the TOF families, a small nonzero c2 can still give the linear model. The maker
  // receives the complete constants, c2 included.
  if (detail::trapCalibrationIsLinear(c1, c2))
    return makeVantrelLinearTransformator(std::move(trap), std::move(trapPhysical));
  return makeVantrelQuadraticTransformator(std::move(trap), std::move(trapPhysical));
}

// Neither argument is checked here; the tests of createTransformator apply only when the call
// comes through it.
std::unique_ptr<ICalibrationTransformator> makeCalibrationTransformatorLinear(Functional functional,
                                                                              Physical physical) {
  return makeLinearTransformator(std::move(functional), std::move(physical));
}

std::unique_ptr<ICalibrationTransformator> makeTofTransformator(double timeDelay, double timeBase, double c0, double c1,
                                                                double c2) {
  // The types are fixed by the two makers, so the call goes straight to the TOF1 entry point and
  // skips the family search.
  Functional functional = Constants::makeSharedFunctionalTOF1Constants(c0, c1, c2);
  Physical physical = Constants::makeSharedPhysicalTOFConstants(timeDelay, timeBase);
  return createTransformatorTof(std::move(functional), std::move(physical));
}

std::shared_ptr<ICalibrationPolynomialZUV> makeCalibrationPolynomialZUV(const std::vector<double>& coefficients,
                                                                        double c0, double c2, double minMass,
                                                                        double maxMass) {
  // The values are passed on as they are. The shared pointer can be given directly to
  // makeCalibrationTransformatorZUV.
  return std::make_shared<Transformation::CalibrationPolynomialZUV>(coefficients, c0, c2, minMass, maxMass);
}

std::unique_ptr<ICalibrationTransformator> makeCalibrationTransformatorZUV(
    std::shared_ptr<ICalibrationTransformator> inner, std::shared_ptr<ICalibrationPolynomialZUV> polynomial) {
  return std::make_unique<Transformation::CalibrationTransformatorZUV>(std::move(inner), std::move(polynomial));
}

}  // namespace ovra::calibration
