/*
 * Declares the implementation of the mass error statistics and the decorator chain helpers. It has
 * no data members, so results depend only on the arguments and the transformator passed in. The
 * methods that take a shared pointer throw std::invalid_argument when it is null. SetIndexBounds
 * is the one that may alter an existing chain.
 */
#pragma once

#include "calibration-core/utilities/i_calibration_utilities.h"

namespace ovra::calibration::Utilities {

class CalibrationUtilities final : public ICalibrationUtilities {
 public:
  void CalculateMassErrorsPpm(std::shared_ptr<ICalibrationTransformator> transformator, const std::vector<double>& raw,
                              const std::vector<double>& referenceMasses, std::vector<double>& errors) override;
  double CalculateMassErrorPpm(std::shared_ptr<ICalibrationTransformator> transformator, double raw,
                               double referenceMass) override;
  // parameterCount is the number of parameters the fit used up; with no more pairs than that the
  // result is -1.
  double CalculateCorrectedStandardDeviation(std::shared_ptr<ICalibrationTransformator> transformator,
                                             const std::vector<double>& raw, const std::vector<double>& referenceMasses,
                                             unsigned parameterCount) override;
  // Gives 0, not -1, for fewer than two pairs.
  double CalculateStandardDeviation(std::shared_ptr<ICalibrationTransformator> transformator,
                                    const std::vector<double>& raw,
                                    const std::vector<double>& referenceMasses) override;
  double CalculateCorrectedStandardDeviationPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                                const std::vector<double>& raw,
                                                const std::vector<double>& referenceMasses,
                                                unsigned parameterCount) override;
  double CalculateStandardDeviationPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                       const std::vector<double>& raw,
                                       const std::vector<double>& referenceMasses) override;
  // Continue with the returned pointer: if the chain had no checker, the bounds exist only in the
  // new wrapper and the transformator passed in stays unbounded.
  std::shared_ptr<ICalibrationTransformator> SetIndexBounds(std::shared_ptr<ICalibrationTransformator> transformator,
                                                            int first, int last) override;
  bool GetIndexBounds(std::shared_ptr<ICalibrationTransformator> transformator, int& first, int& last) override;
  bool HasZuvTransformator(const ICalibrationTransformator& transformator) override;
  // With several zuv decorators in the chain, the outermost is returned; null means there is none.
  const ICalibrationTransformatorZUV* FindZuvTransformator(const ICalibrationTransformator& transformator) override;
};

}  // namespace ovra::calibration::Utilities
