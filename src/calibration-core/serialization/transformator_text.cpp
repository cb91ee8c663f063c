#include "calibration-core/serialization/transformator_text.h"

#include <limits>
#include <locale>
#include <stdexcept>

#include "calibration-core/transformation/index_bounds_checker.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/numeric/double_to_int.h"

namespace ovra::calibration {

namespace {

constexpr int kNoFirstBound = std::numeric_limits<int>::min();
constexpr int kNoLastBound = std::numeric_limits<int>::max();

// Offsets and bounds are written as their nearest integer index; what an int cannot hold, NaN
// included, is written as the smallest int.
int headerIndex(double value) {
  const double shifted = value + 0.5;
  constexpr double kBelowRange = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
  constexpr double kAboveRange = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
  if (!(shifted > kBelowRange && shifted < kAboveRange)) return kNoFirstBound;
  return numeric::truncateToInteger<int>(shifted);
}

void writeHeader(const ICalibrationTransformator& t, std::ostream& os) {
  os << "V3.0CCalibrator " << t.GetTransformatorStrategy() << " 1 " << headerIndex(t.GetIndexOffset()) << ' ';
  // Only the outermost object counts as bounded.
  const auto* checker = dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(&t);
  os << (checker != nullptr ? 1 : 0) << ' ';
  os << (checker != nullptr ? headerIndex(checker->GetFirstIndexBound()) : kNoFirstBound) << ' ';
  os << (checker != nullptr ? headerIndex(checker->GetLastIndexBound()) : kNoLastBound) << ' ';
}

}  // namespace

void SerializeTransformatorTemplate(const ICalibrationTransformator& transformator, std::string& out) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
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
