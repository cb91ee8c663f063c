#include "calibration-core/serialization/transformator_text.h"

#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "calibration-core/serialization/zuv_text.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"
#include "calibration-core/utilities/i_calibration_utilities.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration {

namespace {

// Offsets and bounds are written as their integer index, the smallest int where an int cannot hold
// it; without bounds the header holds the whole int range.
constexpr int kNoFirstBound = std::numeric_limits<int>::min();
constexpr int kNoLastBound = std::numeric_limits<int>::max();

constexpr const char* kNoZuvBlock =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";

void writeHeader(const ICalibrationTransformator& t, std::ostream& os) {
  os << "V3.0CCalibrator " << t.GetTransformatorStrategy() << " 1 " << Transformation::integerIndex(t.GetIndexOffset())
     << ' ';
  // Only the outermost object counts as bounded.
  const auto* checker = dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(&t);
  os << (checker != nullptr ? 1 : 0) << ' ';
  os << (checker != nullptr ? Transformation::integerIndex(checker->GetFirstIndexBound()) : kNoFirstBound) << ' ';
  os << (checker != nullptr ? Transformation::integerIndex(checker->GetLastIndexBound()) : kNoLastBound) << ' ';
}

}  // namespace

// Decorators outside the zuv correction contribute only to the header: the data text is that of
// the calibration the correction wraps.
const ICalibrationTransformator& SerializeZuvBlock(const ICalibrationTransformator& transformator, std::ostream& os) {
  const ICalibrationTransformatorZUV* zuv = makeCalibrationUtilities()->FindZuvTransformator(transformator);
  if (zuv == nullptr) {
    os << kNoZuvBlock;
    return transformator;
  }
  const std::shared_ptr<ICalibrationPolynomialZUV> polynomial = zuv->GetPolynomial();
  if (!polynomial) OVRA_THROW_LOCATED(std::invalid_argument("The zuv correction holds no polynomial."));
  writeZuvBlock(*polynomial, zuv->GetUseZuv(), os);
  return zuv->GetInternalTransformator();
}

void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out) {
  std::ostringstream os = text::classicOutput();
  writeHeader(transformator, os);
  const ICalibrationTransformator& remaining = SerializeZuvBlock(transformator, os);
  const auto* serializable = dynamic_cast<const ICalibrationSerializationTransformators*>(&remaining);
  if (serializable == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument("remaining transformer does not offer serialization interface"));
  std::string data;
  serializable->SerializeDataToString(data);
  os << data;
  out = os.str();
}

}  // namespace ovra::calibration
