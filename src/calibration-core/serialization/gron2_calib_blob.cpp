#include "calibration-core/serialization/gron2_calib_blob.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "calibration-core/serialization/tof_calib_blobs.h"
#include "calibration-core/transformation/gron/i_calibration_polynomial_gron.h"
#include "calibration-core/transformation/gron/i_calibration_transformator_gron.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration {

namespace {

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

}  // namespace

void VYXConversionUtil::MapVYX2JOQ(GRON2CalibrationBlock& block, const ICalibrationTransformatorGRON& t) {
  constexpr std::size_t kHeaderSize = GRON2CalibrationBlock::kSize;
  block = {};
  _TOF_CAL_PARAM tof;
  MapTOFPhysicalConstants2JOQ(t.GetPhysicalConstants(), tof);
  // The model's set is always a GRON2 set; any other fails the cast with std::bad_cast.
  const std::shared_ptr<ICalibrationPolynomialGRON> held = t.GetPolynomial();
  const auto& set = dynamic_cast<const ICalibrationPolynomialGRON2&>(*held);
  const auto list = set.GetPolynomialList();
  const std::vector<double> values = set.GetValueVector();
  block.append(polynomialBlock(set.GetGlobalPolynomial()));
  const std::size_t listOffset = block.bytes().size();
  for (const auto& polynomial : list) block.append(polynomialBlock(polynomial));
  const std::size_t valuesOffset = block.bytes().size();
  block.appendDoubles(values);

  for (std::size_t i = 0; i < _TOF_CAL_PARAM::kSize; ++i) block.put(i, tof.bytes()[i]);
  block.put(40, set.GetParameter());
  block.put(48, set.GetSecondTimeOffset());
  block.put(56, set.GetTimeOffset());
  block.put(64, static_cast<std::int32_t>(set.GetIntParameter()));
  block.put(68, static_cast<std::int32_t>(t.GetCalibMode()));
  block.put(72, static_cast<std::int32_t>(set.GetIntValueA()));
  block.put(76, static_cast<std::int32_t>(set.GetIntValueB()));
  block.put(80, static_cast<std::uint8_t>(set.GetIgnoreIndexBounds() ? 1 : 0));
  block.put(84, static_cast<std::uint16_t>(list.size()));
  block.put(86, static_cast<std::uint16_t>(values.size()));
  block.put(88, static_cast<std::int32_t>(kHeaderSize));
  block.put(92, static_cast<std::int32_t>(list.empty() ? 0 : listOffset));
  block.put(96, static_cast<std::int32_t>(values.empty() ? 0 : valuesOffset));
}

void writeGron2CalibBlob(const ICalibrationTransformatorGRON& transformator, std::vector<unsigned char>& blob) {
  GRON2CalibrationBlock block;
  VYXConversionUtil::MapVYX2JOQ(block, transformator);
  appendLegacyBlock(block, blob);
}

}  // namespace ovra::calibration
