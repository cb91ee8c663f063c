#include "calibration-core/utilities/calibration_tof_utilities.h"

#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

// c1 and the linear term a1 are each 1e12 divided by the other.
constexpr double kC1A1Product = 1e12;

const std::string kTwelveTabs(12, '\t');

}  // namespace

boost::shared_ptr<ICalibrationTOFUtilities> makeCalibrationTOFUtilities() {
  return boost::make_shared<CalibrationTOFUtilities>();
}

std::unique_ptr<ICloneable> CalibrationTOFUtilities::Clone() const {
  return std::make_unique<CalibrationTOFUtilities>();
}

double CalibrationTOFUtilities::ConvertA1ToC1(double a1) const { return kC1A1Product / a1; }

double CalibrationTOFUtilities::ConvertC1ToA1(double c1) const { return kC1A1Product / c1; }

void CalibrationTOFUtilities::GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0,
                                                    double& c1, double& c2, double& c3, double& dm) const {
  const auto constants =
      std::dynamic_pointer_cast<ICalibrationConstantsFunctionalTOF2>(transformator.GetFunctionalConstants());
  if (!constants)
    OVRA_THROW_LOCATED(std::invalid_argument(
        "ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants(" + kTwelveTabs +
        "ICalibrationTransformatorPtr transformer, double & c0, double & c1, double & c2, double & c3, double & "
        "dm)\n: " +
        kTwelveTabs + "calibration transformer is not of type ICalibrationConstantsFunctionalTOF2Ptr."));
  c0 = constants->GetC0();
  c1 = constants->GetC1();
  c2 = constants->GetC2();
  c3 = constants->GetC3();
  dm = constants->GetMassShift();
}

void CalibrationTOFUtilities::GetMainCalibConstants(const ICalibrationTransformator& transformator, double& c0,
                                                    double& c1, double& c2) const {
  const auto constants =
      std::dynamic_pointer_cast<ICalibrationConstantsFunctionalTOF1>(transformator.GetFunctionalConstants());
  if (!constants)
    OVRA_THROW_LOCATED(std::invalid_argument(
        "ovra::calibration::CalibrationTOFUtilities::GetMainCalibConstants( \t\t\t\t\tICalibrationTransformatorPtr "
        "transformer, double & c0, double & c1, double & c2)\n: calibration transformer is not of type "
        "ICalibrationConstantsFunctionalTOF1Ptr"));
  c0 = constants->GetC0();
  c1 = constants->GetC1();
  c2 = constants->GetC2();
}

// Making a transformator like another is the model factory's job, which this module does not hold.
std::unique_ptr<ICalibrationTransformator> CalibrationTOFUtilities::SetMainCalibConstants(
    const ICalibrationTransformator&, double, double, double, double, double) const {
  throw std::logic_error("CalibrationTOFUtilities::SetMainCalibConstants needs the transformator factory.");
}

std::unique_ptr<ICalibrationTransformator> CalibrationTOFUtilities::SetMainCalibConstants(
    const ICalibrationTransformator&, double, double, double) const {
  throw std::logic_error("CalibrationTOFUtilities::SetMainCalibConstants needs the transformator factory.");
}

}  // namespace ovra::calibration
