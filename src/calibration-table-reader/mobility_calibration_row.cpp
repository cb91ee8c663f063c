#include "calibration-table-reader/mobility_calibration_row.h"

#include <cstdint>

#include <fmt/format.h>
#include <boost/numeric/conversion/cast.hpp>

#include "calibration-table-reader/calibration_table_reader.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::io::calibration {
namespace {

namespace kova = ovra::calibration::kova;

enum Column : int {
  kRampDelay = 0,
  kRampLength = 1,
  kStartVoltage = 2,
  kEndVoltage = 3,
  kTransitTime = 4,
  kDegree = 5,
  kC0 = 6,
  kC1 = 7,
  kVmin = 8,
  kVmax = 9,
};

constexpr std::uint16_t kSupportedDegree = 1;
constexpr int kFirstCoefficientColumn = 2;

// Scan counts and the degree are integers of 16 bits; Boost's overflow errors
// name a value outside that range. The value is read whole, so that a number
// beyond 32 bits fails the check rather than wrapping into range.
std::uint16_t readScanCount(const sqlite::SqliteQuery& row, int column) {
  return boost::numeric_cast<std::uint16_t>(row.getInt64Field(column, 0));
}

}  // namespace

std::unique_ptr<kova::ILinearVoltageRampBasedTransformator> getMobTrafoLvrT4T3(const sqlite::SqliteQuery& row,
                                                                               int firstCoefficient) {
  const auto real = [&](int n) { return row.getDoubleField(firstCoefficient + n, 0.0); };
  const std::uint16_t ndelay = readScanCount(row, firstCoefficient + kRampDelay);
  const std::uint16_t ncycles = readScanCount(row, firstCoefficient + kRampLength);
  const double vstart = real(kStartVoltage);
  const double vend = real(kEndVoltage);
  const double transitTime = real(kTransitTime);
  const std::uint16_t degree = readScanCount(row, firstCoefficient + kDegree);
  if (degree != kSupportedDegree) OVRA_THROW(CorruptDataError("LVR: unsupported degree != 1."));
  const double c0 = real(kC0);
  const double c1 = real(kC1);
  const double vmin = real(kVmin);
  const double vmax = real(kVmax);

  const kova::LinearVoltageRamp ramp(ndelay, ncycles, vstart, vend);
  return kova::makeLinearVoltageRampBasedTransformator(ramp, transitTime, c0, c1, vmin, vmax);
}

std::unique_ptr<kova::ITransformator> readMobilityCalibrationRow(const sqlite::SqliteQuery& row) {
  const std::int64_t modelType = readModelType(row);
  if (modelType != kLinearVoltageRampModelType)
    OVRA_THROW(CorruptDataError(fmt::format("Unknown KOVA calibration model {}", modelType)));
  return getMobTrafoLvrT4T3(row, kFirstCoefficientColumn);
}

}  // namespace ovra::io::calibration
