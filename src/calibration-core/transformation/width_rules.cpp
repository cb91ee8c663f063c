/*
 * Converts the width of a window by converting its two ends and taking their distance, because the
 * relation between mass and index need not be linear.
 */
#include "calibration-core/transformation/width_rules.h"

#include <cmath>

namespace ovra::calibration::Transformation {

double indexWidthToMass(const ICalibrationTransformator& transformator, double mass, double indexWidth) {
  const double centre = transformator.MassToDIndex(mass);
  double low = centre - indexWidth / 2;
  double high = centre + indexWidth / 2;
  if (low < 0) {
    // Needs the old low, so it comes before the reset: centre 3 and width 10 give -2 to 8, moved
    // to 0 to 10.
    high = high - low;
    low = 0;
  }
  return std::fabs(transformator.DIndexToMass(high) - transformator.DIndexToMass(low));
}

double massWidthToIndex(const ICalibrationTransformator& transformator, double mass, double massWidth) {
  double low = mass - massWidth / 2;
  double high = mass + massWidth / 2;
  const double massOfFirstIndex = transformator.IndexToMass(0);
  // With index 0 at mass 95, mass 100 and width 20 give 90 to 110, moved to 95 to 115.
  if (massOfFirstIndex >= low) {
    low = massOfFirstIndex;
    high = massOfFirstIndex + massWidth;
  }
  return std::fabs(transformator.MassToDIndex(high) - transformator.MassToDIndex(low));
}

}  // namespace ovra::calibration::Transformation
