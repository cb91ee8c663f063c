/*
 * Reads and replaces the main constants of a TOF transformator and converts between c1 and the
 * linear term a1. Getters and setters alike first fetch the functional constants through
 * functionalConstants, which throws unless they implement the interface of the requested family. A
 * getter then copies the values out; a setter writes the new values into the fetched constants and
 * has createTransformatorLike build a new transformator from them. The number of constants in the
 * call selects the family: three mean TOF1, five mean TOF2.
 */
#include "calibration-core/utilities/calibration_tof_utilities.h"

#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/factories/create_transformator_like.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"

namespace ovra::calibration {

namespace {

// c1 and the linear term a1 are each 1e12 divided by the other.
constexpr double kC1A1Product = 1e12;

// Must stay above kGetTof2Failure, whose initializer dereferences it: objects of one translation
// unit are initialized in the order of their definitions.
const lifetime::Immortal<std::string> kTwelveTabs(12, '\t');

const lifetime::Immortal<std::string> kGetTof2Failure(
    "ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants(" + *kTwelveTabs +
    "ICalibrationTransformatorPtr transformer, double & c0, double & c1, double & c2, double & c3, double & dm)\n: " +
    *kTwelveTabs + "calibration transformer is not of type ICalibrationConstantsFunctionalTOF2Ptr.");
const lifetime::Immortal<std::string> kGetTof1Failure(
    "ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants( \t\t\t\t\tICalibrationTransformatorPtr "
    "transformer, double & c0, double & c1, double & c2)\n: calibration transformer is not of type "
    "ICalibrationConstantsFunctionalTOF1Ptr");
const lifetime::Immortal<std::string> kSetTof2Failure(
    "ovra::calibration::CalibrationTOFUtilities::SetMainCalibConstants(ICalibrationTransformatorPtr transformer, "
    "double c0, double c1, double c2, double c3, double dm)\n: calibration transformer not of type "
    "ICalibrationConstantsFunctionalTOF2Ptr.");
const lifetime::Immortal<std::string> kSetTof1Failure(
    "ovra::calibration::CalibrationTOFUtilities::SetMainCalibConstants(ICalibrationTransformatorPtr transformer, "
    "double c0, double c1, double c2)\n: calibration transformer not of type ICalibrationConstantsFunctionalTOF1Ptr.");

// A copy of the transformator's functional constants as the family interface T.
template <class T>
std::shared_ptr<T> functionalConstants(const ICalibrationTransformator& transformator, const std::string& failure) {
  // The cast yields null both for absent constants and for constants of another family, so the one
  // check below covers both cases.
  auto constants = std::dynamic_pointer_cast<T>(transformator.GetFunctionalConstants());
  if (!constants) OVRA_THROW(std::invalid_argument(failure));
  return constants;
}

}  // namespace

// Uses boost::make_shared because the factory hands out a boost::shared_ptr, unlike the std
// pointers elsewhere in this class.
boost::shared_ptr<ICalibrationTOFUtilities> makeCalibrationTOFUtilities() {
  return boost::make_shared<CalibrationTOFUtilities>();
}

// There is no state to copy, so a newly made object serves as the clone.
std::unique_ptr<ICloneable> CalibrationTOFUtilities::Clone() const {
  return std::make_unique<CalibrationTOFUtilities>();
}

// For example, a1 = 5e5 gives c1 = 2e6, and ConvertC1ToA1 turns 2e6 back into 5e5. Zero is not
// rejected: the IEEE division then gives infinity.
double CalibrationTOFUtilities::ConvertA1ToC1(double a1) const { return kC1A1Product / a1; }

double CalibrationTOFUtilities::ConvertC1ToA1(double c1) const { return kC1A1Product / c1; }

void CalibrationTOFUtilities::GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0,
                                                    double& c1, double& c2, double& c3, double& dm) const {
  // The family check comes before the first assignment, so on a mismatch the caller's five
  // variables keep their values.
  const auto constants = functionalConstants<ICalibrationConstantsFunctionalTOF2>(transformator, *kGetTof2Failure);
  c0 = constants->GetC0();
  c1 = constants->GetC1();
  c2 = constants->GetC2();
  c3 = constants->GetC3();
  dm = constants->GetMassShift();
}

void CalibrationTOFUtilities::GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0,
                                                    double& c1, double& c2) const {
  const auto constants = functionalConstants<ICalibrationConstantsFunctionalTOF1>(transformator, *kGetTof1Failure);
  c0 = constants->GetC0();
  c1 = constants->GetC1();
  c2 = constants->GetC2();
}

std::unique_ptr<ICalibrationTransformator> CalibrationTOFUtilities::SetMainCalibConstants(
    const ICalibrationTransformator& transformator, double c0, double c1, double c2, double c3, double dm) const {
  // The family is checked before anything is set, with a message of its own so that a failed set
  // can be told from a failed get.
  const auto constants = functionalConstants<ICalibrationConstantsFunctionalTOF2>(transformator, *kSetTof2Failure);
  constants->SetC0(c0);
  constants->SetC1(c1);
  constants->SetC2(c2);
  constants->SetC3(c3);
  constants->SetMassShift(dm);
  // All setters must have run by now, since the new transformator takes its constants from this
  // object. The local shared pointer keeps it alive during the call.
  return createTransformatorLike(transformator, constants.get(), nullptr);
}

std::unique_ptr<ICalibrationTransformator> CalibrationTOFUtilities::SetMainCalibConstants(
    const ICalibrationTransformator& transformator, double c0, double c1, double c2) const {
  // Only c0, c1 and c2 are replaced; whatever else the fetched constants hold goes into the new
  // transformator as it was read.
  const auto constants = functionalConstants<ICalibrationConstantsFunctionalTOF1>(transformator, *kSetTof1Failure);
  constants->SetC0(c0);
  constants->SetC1(c1);
  constants->SetC2(c2);
  return createTransformatorLike(transformator, constants.get(), nullptr);
}

}  // namespace ovra::calibration
