#pragma once

#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace ovra::calibration {

class ICalibrationTransformator;
class ICalibrationTransformatorZUV;

// Mass-error statistics of a calibration, its index bounds and the search for a zuv correction.
// Statistics report a failed conversion by -1, never by an exception.
class ICalibrationUtilities {
 public:
  virtual void CalculateMassErrorsPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                      const std::vector<double>& raw, const std::vector<double>& referenceMasses,
                                      std::vector<double>& errors) = 0;
  virtual double CalculateMassErrorPpm(std::shared_ptr<ICalibrationTransformator> transformator, double raw,
                                       double referenceMass) = 0;
  virtual double CalculateCorrectedStandardDeviation(std::shared_ptr<ICalibrationTransformator> transformator,
                                                     const std::vector<double>& raw,
                                                     const std::vector<double>& referenceMasses,
                                                     unsigned parameterCount) = 0;
  virtual double CalculateStandardDeviation(std::shared_ptr<ICalibrationTransformator> transformator,
                                            const std::vector<double>& raw,
                                            const std::vector<double>& referenceMasses) = 0;
  virtual double CalculateCorrectedStandardDeviationPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                                        const std::vector<double>& raw,
                                                        const std::vector<double>& referenceMasses,
                                                        unsigned parameterCount) = 0;
  virtual double CalculateStandardDeviationPpm(std::shared_ptr<ICalibrationTransformator> transformator,
                                               const std::vector<double>& raw,
                                               const std::vector<double>& referenceMasses) = 0;
  // Sets the bounds of the index bounds checker in the chain, or wraps the transformator in a new one.
  virtual std::shared_ptr<ICalibrationTransformator> SetIndexBounds(
      std::shared_ptr<ICalibrationTransformator> transformator, int first, int last) = 0;
  // False, with the outputs untouched, when the chain holds no index bounds checker.
  virtual bool GetIndexBounds(std::shared_ptr<ICalibrationTransformator> transformator, int& first, int& last) = 0;
  virtual bool HasZuvTransformator(const ICalibrationTransformator& transformator) = 0;
  // Walks the decorator chain; the result is not owning and lives as long as the transformator.
  virtual const ICalibrationTransformatorZUV* FindZuvTransformator(const ICalibrationTransformator& transformator) = 0;
  virtual ~ICalibrationUtilities() = default;
};

boost::shared_ptr<ICalibrationUtilities> makeCalibrationUtilities();

}  // namespace ovra::calibration
