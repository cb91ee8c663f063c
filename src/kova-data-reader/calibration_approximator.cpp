#include "kova-data-reader/calibration_approximator.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "calibration-core/transformation/fast_index_to_mz/fast_index_to_mz_activator.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/checked_query.h"

namespace ovra::io::kova {
namespace {

constexpr const char* kLoggerName = "ovra.io.kova.CalibrationApproximator";
constexpr const char* kIndexPointsQuery =
    "SELECT (SELECT Value FROM GlobalMetadata WHERE Key = 'DigitizerNumSamples')     * (SELECT Value FROM "
    "GlobalMetadata WHERE Key = 'PeakListIndexScaleFactor')";

std::string firstFrameQuery(bool negativePolarity) {
  return std::string("SELECT Id FROM Frames WHERE Polarity = '") + (negativePolarity ? "-" : "+") +
         "' ORDER BY Id LIMIT 1";
}

std::shared_ptr<const ovra::calibration::ICalibrationTransformator> keepOwn(
    std::unique_ptr<ovra::calibration::ICalibrationTransformator> trafo) {
  return trafo;
}

}  // namespace

CalibrationApproximator::CalibrationApproximator(std::shared_ptr<DataHolder> holder,
                                                 std::shared_ptr<const FrameInfoCache> frames,
                                                 GetUnapproximatedMzTrafo getUnapproximatedMzTrafo,
                                                 std::optional<FastIndexToMzApproximation> approximation)
    : logger_(kLoggerName),
      holder_(std::move(holder)),
      frames_(std::move(frames)),
      getUnapproximatedMzTrafo_(std::move(getUnapproximatedMzTrafo)),
      approximation_(approximation) {
  if (!holder_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null DataHolder"));
  if (!frames_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null FrameInfoCache"));
  if (!getUnapproximatedMzTrafo_) OVRA_THROW_LOCATED(std::invalid_argument("need non-null GetUnapproximatedMzTrafo"));
}

std::shared_ptr<const ovra::calibration::ICalibrationTransformator> CalibrationApproximator::getMzTrafo(
    std::int64_t frameId, bool useReferenceCalibrator) const {
  auto trafo = getUnapproximatedMzTrafo_(frameId, useReferenceCalibrator);
  if (!approximation_) return trafo;
  const bool negative = frames_->getFrameInfo(frameId).isNegativePolarity;
  return getApproximatorForPolarity(negative)(std::move(trafo));
}

const CalibrationApproximator::Approximator& CalibrationApproximator::getApproximatorForPolarity(
    bool negativePolarity) const {
  Approximator& approximator = approximators_[negativePolarity ? 1 : 0];
  if (!approximator) approximator = buildApproximator(negativePolarity);
  return approximator;
}

CalibrationApproximator::Approximator CalibrationApproximator::buildApproximator(bool negativePolarity) const {
  auto& database = *holder_->database();
  const auto firstFrame = sqlite::simpleCheckedQuery<std::int64_t>(database, firstFrameQuery(negativePolarity));
  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> base =
      getUnapproximatedMzTrafo_(firstFrame, false);
  const auto indexPoints = sqlite::simpleCheckedQuery<std::uint64_t>(database, kIndexPointsQuery);
  if (indexPoints > kMaxIndexPoints) return keepOwn;
  auto activator = std::make_shared<const ovra::calibration::FastIndexToMzActivator>(std::move(base), indexPoints,
                                                                                     approximation_->maxMzAbsErr);
  return [activator](std::unique_ptr<ovra::calibration::ICalibrationTransformator> trafo) {
    return activator->approximateElseOriginal(std::move(trafo));
  };
}

}  // namespace ovra::io::kova
