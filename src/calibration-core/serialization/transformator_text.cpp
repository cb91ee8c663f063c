#include "calibration-core/serialization/transformator_text.h"

#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "calibration-core/serialization/zuv_text.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"
#include "calibration-core/utilities/i_calibration_utilities.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

constexpr const char* kEmptyZuvBlock =
    " V1.0CZUVData  Order 0 vCoeff V1.0VectorDouble 0  c2 0 c0 0 minMass 0 maxMass 0 bUse 0 endCZUVData ";

// Only the outermost object counts as the bounds checker of the text.
void writeHeader(const ICalibrationTransformator& transformator, std::ostream& os) {
  os << "V3.0CCalibrator " << transformator.GetTransformatorStrategy() << " 1 "
     << Transformation::integerIndex(transformator.GetIndexOffset()) << ' ';
  const auto* checker = dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(&transformator);
  if (checker == nullptr) {
    os << 0 << ' ' << std::numeric_limits<int>::min() << ' ' << std::numeric_limits<int>::max() << ' ';
    return;
  }
  os << 1 << ' ' << Transformation::integerIndex(checker->GetFirstIndexBound()) << ' '
     << Transformation::integerIndex(checker->GetLastIndexBound()) << ' ';
}

// Writes the zuv block of the first zuv decorator in the chain and returns what it wraps; without
// one, the empty block and the transformator itself.
const ICalibrationTransformator& writeZuv(const ICalibrationTransformator& transformator, std::ostream& os) {
  const ICalibrationTransformatorZUV* zuv = makeCalibrationUtilities()->FindZuvTransformator(transformator);
  if (zuv == nullptr) {
    os << kEmptyZuvBlock;
    return transformator;
  }
  writeZuvBlock(*zuv->GetPolynomial(), zuv->GetUseZuv(), os);
  return zuv->GetInternalTransformator();
}

}  // namespace

void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  writeHeader(transformator, os);
  const ICalibrationTransformator& remaining = writeZuv(transformator, os);
  const auto* serializable = dynamic_cast<const ICalibrationSerializationTransformators*>(&remaining);
  if (serializable == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument("remaining transformer does not offer serialization interface"));
  std::string data;
  serializable->SerializeDataToString(data);
  os << data;
  out = os.str();
}

}  // namespace ovra::calibration
