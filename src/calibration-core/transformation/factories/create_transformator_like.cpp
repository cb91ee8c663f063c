/*
 * Rebuilds a transformator with some of its constants exchanged while staying in its family.
 * createTransformatorLike branches on the strategy: a TOF/TOF model keeps its polynomial and gets
 * a new inner TOF model, and the other supported strategies have their constants checked against
 * the family and go through createTransformator again. Both paths then meet to take over the
 * settings of the old transformator, and the zuv correction is wrapped around the result last.
 */
#include "calibration-core/transformation/factories/create_transformator_like.h"

#include <stdexcept>
#include <string>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"
#include "calibration-core/utilities/calibration_utilities.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

using Functional = std::shared_ptr<ICalibrationConstantsFunctional>;
using Physical = std::shared_ptr<ICalibrationConstantsPhysical>;
using TypeTest = bool (*)(const ICloneable*);

// The signature matches TypeTest, so an instantiation can be stored in a ConstantsFamily. Null
// gives false, which makes missing constants fail the family check.
template <class Interface>
bool is(const ICloneable* constants) {
  return dynamic_cast<const Interface*>(constants) != nullptr;
}

// Adapts the linear model's predicate to TypeTest; an object that is not functional constants
// reaches the predicate as null.
bool isLinearFunctional(const ICloneable* constants) {
  return isLinearFunctionalConstants(dynamic_cast<const ICalibrationConstantsFunctional*>(constants));
}

// The constants interfaces that a model of one strategy is built from.
struct ConstantsFamily {
  // Both tests run on the constants finally chosen, so like's own are checked as well as those
  // passed in.
  TypeTest physical;
  TypeTest functional;
};

// Temperature-compensated strategies share the entry of their plain family, which lets compensated
// and plain constants replace each other. TOF and TOF2 differ in the functional test only.
ConstantsFamily constantsFamily(int strategy) {
  switch (strategy) {
    case TransformatorStrategy::TOF:
    case TransformatorStrategy::TOFTemperatureCompensated:
      return {is<ICalibrationConstantsPhysicalTOF>, is<ICalibrationConstantsFunctionalTOF1>};
    case TransformatorStrategy::IonTrap:
      return {is<ICalibrationConstantsPhysicalVantrel>, is<ICalibrationConstantsFunctionalVantrel>};
    case TransformatorStrategy::FTMS:
      return {is<ICalibrationConstantsPhysicalFTMS>, is<ICalibrationConstantsFunctionalFTMS>};
    case TransformatorStrategy::Linear:
      return {is<ICalibrationConstantsPhysicalLinear>, isLinearFunctional};
    case TransformatorStrategy::TOF2:
    case TransformatorStrategy::TOF2TemperatureCompensated:
      return {is<ICalibrationConstantsPhysicalTOF>, is<ICalibrationConstantsFunctionalTOF2>};
    // TOFTOF would also end here, but createTransformatorLike routes it elsewhere before asking
    // for a family.
    default:
      OVRA_THROW_LOCATED(std::runtime_error("createTransformatorLike: unsupported transformator strategy " +
                                            std::to_string(strategy) + "."));
  }
}

// A clone of the given constants, or like's own when none are given.
template <class T>
std::shared_ptr<T> chosen(const T* given, std::shared_ptr<T> own) {
  // like's own constants are shared, not cloned, at this point; the factory's model takes its own
  // clones.
  if (given == nullptr) return own;
  return cloneAs<T>(*given);
}

std::unique_ptr<ICalibrationTransformator> withNewConstants(const ICalibrationTransformator& like,
                                                            const ICalibrationConstantsFunctional* functional,
                                                            const ICalibrationConstantsPhysical* physical) {
  // The family comes from like and not from the new constants, so TOF2 constants offered for a
  // TOF1 transformator are refused, although createTransformator alone would build a TOF2 model
  // from them.
  const ConstantsFamily family = constantsFamily(like.GetTransformatorStrategy());
  Physical newPhysical = chosen(physical, like.GetPhysicalConstants());
  if (!family.physical(newPhysical.get()))
    OVRA_THROW_LOCATED(std::invalid_argument("Physical constants don't have expected type."));
  Functional newFunctional = chosen(functional, like.GetFunctionalConstants());
  if (!family.functional(newFunctional.get()))
    OVRA_THROW_LOCATED(std::invalid_argument("Functional constants don't have expected type."));
  // The model is selected afresh: a linear TOF1 transformator given constants with c2 = 1e-5 comes
  // back quadratic.
  return createTransformator(std::move(newFunctional), std::move(newPhysical));
}

// A new TOF model inside, linear with c0 = 0 and c1 = 1 on the new digitizer grid; the polynomial
// stays.
std::unique_ptr<ICalibrationTransformator> exchangePhysicalConstants(const ICalibrationTransformator& like,
                                                                     const ICalibrationConstantsPhysical* physical) {
  std::shared_ptr<ICalibrationPolynomial> polynomial = tofTofPolynomial(like);
  const Physical newPhysical = chosen(physical, like.GetPhysicalConstants());
  const auto* tof = dynamic_cast<const ICalibrationConstantsPhysicalTOF*>(newPhysical.get());
  // The cast also yields null when there are no physical constants at all, so that case is refused
  // here too.
  if (tof == nullptr)
    OVRA_THROW_LOCATED(
        std::invalid_argument("Physical constants of a GRON2 transformator expected to be of TOF type."));
  // The last three arguments are c0, c1 and c2; the zero c2 is what makes the factory choose the
  // linear model.
  auto inner = makeTofTransformator(tof->GetTimeDelay(), tof->GetTimeBase(), 0.0, 1.0, 0.0);
  return makeTofTofTransformator(std::move(polynomial), std::move(inner));
}

}  // namespace

std::unique_ptr<ICalibrationTransformator> createTransformatorLike(const ICalibrationTransformator& like,
                                                                   const ICalibrationConstantsFunctional* functional,
                                                                   const ICalibrationConstantsPhysical* physical) {
  const bool tofTof = like.GetTransformatorStrategy() == TransformatorStrategy::TOFTOF;
  std::unique_ptr<ICalibrationTransformator> result;
  if (tofTof) {
    // New functional constants are refused outright instead of being ignored, so a caller cannot
    // believe they took effect.
    if (functional != nullptr)
      OVRA_THROW_LOCATED(
          std::logic_error("A GRON2 transformator does not implement the functional-constants interface."));
    result = exchangePhysicalConstants(like, physical);
  } else {
    result = withNewConstants(like, functional, physical);
  }
  // These settings go onto the bare model, before it is moved into the zuv decorator below; after
  // that, result points to the decorator.
  result->SetIndexOffset(like.GetIndexOffset());
  if (!tofTof) result->SetMeasurementModeInfo(like.GetMeasurementModeInfo());
  // A null result means like carries no zuv correction, and the model is returned unwrapped.
  // Otherwise the new decorator takes its correction from the one found.
  if (const ICalibrationTransformatorZUV* zuv = makeCalibrationUtilities()->FindZuvTransformator(like))
    result = std::make_unique<Transformation::CalibrationTransformatorZUV>(std::move(result), *zuv);
  return result;
}

}  // namespace ovra::calibration
