/*
 * Gives the raw-mass policies typed, read-only access to the functional constants. Each accessor
 * fixes the interface and the policy name for the error text, and one template does the cast. The
 * policies call them while a transformator is being set up and copy the coefficients out at once.
 */
#include "calibration-core/transformation/policies/raw_mass_policies.h"

#include <string>

#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Transformation::detail {
namespace {

// The policies read their coefficients through one view of the functional
// constants; constants that lack it cannot drive the policy.
template <class View>
const View& view(const std::shared_ptr<ICalibrationConstantsFunctional>& functional, const char* policy,
                 const char* viewName) {
  // A null pointer and constants of another kind both end in the exception below.
  const auto* result = dynamic_cast<const View*>(functional.get());
  if (result == nullptr)
    OVRA_THROW(std::invalid_argument(std::string("ovra::calibration::Transformation::") + policy +
                                     "::UpdateFunctionalConstants(const ICalibrationConstantsFunctionalPtr "
                                     "funConsts):\n\t\t\t\t\t\t\t\t\t\t\t\t\tfunConsts is not of type " +
                                     viewName + "."));
  // The reference points into the caller's object and owns nothing, so it must not outlive the
  // shared pointer.
  return *result;
}

}  // namespace

const ICalibrationConstantsFunctionalComputationLinear& linearView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional) {
  return view<ICalibrationConstantsFunctionalComputationLinear>(functional, "RMLinear",
                                                                "ICalibrationConstantsFunctionalComputationLinear");
}

// RMQuadraticTilt loads its coefficients here as well, so its failures are reported under the name
// RMQuadratic.
const ICalibrationConstantsFunctionalComputationQuadratic& quadraticView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional) {
  return view<ICalibrationConstantsFunctionalComputationQuadratic>(
      functional, "RMQuadratic", "ICalibrationConstantsFunctionalComputationQuadratic");
}

// RMCubic takes its starting quadratic and its cubic coefficient from this one view.
const ICalibrationConstantsFunctionalComputationCubic& cubicView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional) {
  return view<ICalibrationConstantsFunctionalComputationCubic>(functional, "RMCubic",
                                                               "ICalibrationConstantsFunctionalComputationCubic");
}

// RMShift reads its shift here and then hands the same constants to its inner policy, so they must
// offer both views.
const ICalibrationConstantsFunctionalComputationShift& shiftView(
    const std::shared_ptr<ICalibrationConstantsFunctional>& functional) {
  return view<ICalibrationConstantsFunctionalComputationShift>(functional, "RMShift",
                                                               "ICalibrationConstantsFunctionalComputationShift");
}

}  // namespace ovra::calibration::Transformation::detail
