#include "calibration-core/serialization/gron2_calib_blob.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "calibration-core/serialization/legacy_block.h"
#include "calibration-core/serialization/tof_calib_blobs.h"
#include "calibration-core/transformation/gron/i_calibration_polynomial_gron.h"
#include "calibration-core/transformation/i_calibration_transformator.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kPolynomialHeaderSize = 32;

LegacyBlock polynomialBlock(const std::shared_ptr<ICalibrationPolynomial>& polynomial) {
  if (!polynomial) OVRA_THROW(std::invalid_argument("Gron2 record: the polynomial set holds an empty polynomial."));
  const std::vector<double> coefficients = polynomial->GetCoefficients();
  LegacyBlock block(kPolynomialHeaderSize);
  block.put(0, polynomial->GetParentMass());
  block.put(8, polynomial->GetArgRangeMin());
  block.put(16, polynomial->GetArgRangeMax());
  block.put(26, static_cast<std::uint16_t>(coefficients.size()));
  block.put(28, static_cast<std::int32_t>(kPolynomialHeaderSize));
  block.appendDoubles(coefficients);
  return block;
}

void append(const LegacyBlock& block, std::vector<unsigned char>& record) {
  record.insert(record.end(), block.bytes().begin(), block.bytes().end());
}

}  // namespace

void writeGron2CalibBlob(const ICalibrationTransformator& transformator, const ICalibrationPolynomialGRON2& set,
                         int calibMode, std::vector<unsigned char>& blob) {
  _TOF_CAL_PARAM tof;
  MapTOFPhysicalConstants2JOQ(transformator.GetPhysicalConstants(), tof);
  const auto list = set.GetPolynomialList();
  const std::vector<double> values = set.GetValueVector();
  const LegacyBlock global = polynomialBlock(set.GetGlobalPolynomial());
  std::vector<LegacyBlock> listed;
  listed.reserve(list.size());
  for (const auto& polynomial : list) listed.push_back(polynomialBlock(polynomial));

  std::size_t valuesOffset = kHeaderSize + global.bytes().size();
  for (const auto& block : listed) valuesOffset += block.bytes().size();

  LegacyBlock header(kHeaderSize);
  for (std::size_t i = 0; i < _TOF_CAL_PARAM::kSize; ++i) header.put(i, tof.bytes()[i]);
  header.put(40, set.GetParameter());
  header.put(48, set.GetSecondTimeOffset());
  header.put(56, set.GetTimeOffset());
  header.put(64, static_cast<std::int32_t>(set.GetIntParameter()));
  header.put(68, static_cast<std::int32_t>(calibMode));
  header.put(72, static_cast<std::int32_t>(set.GetIntValueA()));
  header.put(76, static_cast<std::int32_t>(set.GetIntValueB()));
  header.put(80, static_cast<std::uint8_t>(set.GetIgnoreIndexBounds() ? 1 : 0));
  header.put(84, static_cast<std::uint16_t>(list.size()));
  header.put(86, static_cast<std::uint16_t>(values.size()));
  header.put(88, static_cast<std::int32_t>(kHeaderSize));
  header.put(92, static_cast<std::int32_t>(list.empty() ? 0 : kHeaderSize + global.bytes().size()));
  header.put(96, static_cast<std::int32_t>(values.empty() ? 0 : valuesOffset));

  std::vector<unsigned char> record(header.bytes());
  append(global, record);
  for (const auto& block : listed) append(block, record);
  LegacyBlock valueBlock(0);
  valueBlock.appendDoubles(values);
  append(valueBlock, record);

  CalibBlobWriteAccess access(blob);
  CalibratorUtil::WriteAndThrow(access, record.data(), static_cast<std::int64_t>(record.size()));
}

}  // namespace ovra::calibration
