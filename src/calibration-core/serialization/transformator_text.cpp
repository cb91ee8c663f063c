#include "calibration-core/serialization/transformator_text.h"

#include <limits>
#include <stdexcept>

#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/integer_index.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration {
namespace {

constexpr int kNoFirstBound = std::numeric_limits<int>::min();
constexpr int kNoLastBound = std::numeric_limits<int>::max();

constexpr const char* kEmptyZuvBlock =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";

void writeHeader(const ICalibrationTransformator& transformator, std::ostream& os) {
  using Transformation::integerIndex;
  os << "V3.0CCalibrator " << transformator.GetTransformatorStrategy() << " 1 "
     << integerIndex(transformator.GetIndexOffset()) << " ";
  // Only the outermost object counts as the bounds checker.
  const auto* checker = dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(&transformator);
  os << (checker != nullptr ? 1 : 0) << " ";
  os << (checker != nullptr ? integerIndex(checker->GetFirstIndexBound()) : kNoFirstBound) << " ";
  os << (checker != nullptr ? integerIndex(checker->GetLastIndexBound()) : kNoLastBound) << " ";
}

}  // namespace

// No zuv-corrected model exists in this build, so no chain can hold one and the
// block is always the empty one.
const ICalibrationTransformator& SerializeZuvBlock(const ICalibrationTransformator& transformator, std::ostream& os) {
  os << kEmptyZuvBlock;
  return transformator;
}

void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out) {
  auto text = ovra::text::classicOutput();
  writeHeader(transformator, text);
  const ICalibrationTransformator& remaining = SerializeZuvBlock(transformator, text);
  const auto* serializable = dynamic_cast<const ICalibrationSerializationTransformators*>(&remaining);
  if (serializable == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument("remaining transformer does not offer serialization interface"));
  std::string data;
  serializable->SerializeDataToString(data);
  text << data;
  out = text.str();
}

}  // namespace ovra::calibration
