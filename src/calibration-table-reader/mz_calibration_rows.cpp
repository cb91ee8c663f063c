#include "calibration-table-reader/mz_calibration_rows.h"

#include <cstdint>
#include <string>
#include <vector>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/factories/calibration_transformator_factory.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::io::calibration {
namespace {

namespace core = ovra::calibration;
namespace constants = ovra::calibration::Constants;

using TransformatorPtr = std::unique_ptr<core::ICalibrationTransformator>;

// The coefficient columns C0, C1, ... of the row the query stands on.
class CoefficientRow {
 public:
  CoefficientRow(const sqlite::SqliteQuery& row, int firstCoefficient) : row_(row), first_(firstCoefficient) {}

  double real(int n) const { return row_.getDoubleField(first_ + n, 0.0); }
  int integer(int n) const { return row_.getIntField(first_ + n, 0); }
  std::int64_t integer64(int n) const { return row_.getInt64Field(first_ + n, 0); }

 private:
  const sqlite::SqliteQuery& row_;
  int first_;
};

// C3 and C4 belong to the second family only: the cubic term and the mass shift.
constexpr int kTof2CubicTerm = 3;
constexpr int kTof2MassShift = 4;

// The zuv correction: C3 c0, C4 c2, C5 lowest and C6 highest mass, C7 the
// number of polynomial coefficients, which follow from C8.
constexpr int kZuvC0 = 3;
constexpr int kZuvC2 = 4;
constexpr int kZuvMinMass = 5;
constexpr int kZuvMaxMass = 6;
constexpr int kZuvCoefficientCount = 7;
constexpr int kZuvFirstCoefficient = 8;

std::shared_ptr<core::ICalibrationConstantsPhysical> tofPhysical(const DigitizerConstants& digitizer) {
  return constants::makeSharedPhysicalTOFConstants(digitizer.delay, digitizer.timebase);
}

TransformatorPtr readTof(const CoefficientRow& c, const DigitizerConstants& digitizer) {
  // A NaN counts as non-zero and so selects the second family.
  if (c.real(kTof2CubicTerm) == 0.0 && c.real(kTof2MassShift) == 0.0)
    return core::createTransformatorTof(constants::makeSharedFunctionalTOF1Constants(c.real(0), c.real(1), c.real(2)),
                                        tofPhysical(digitizer));
  return core::createTransformatorTof2(
      constants::makeSharedFunctionalTOF2Constants(c.real(0), c.real(1), c.real(2), c.real(3), c.real(4)),
      tofPhysical(digitizer));
}

TransformatorPtr readTofZuv(const CoefficientRow& c, const DigitizerConstants& digitizer) {
  std::shared_ptr<core::ICalibrationTransformator> tof = core::createTransformatorTof(
      constants::makeSharedFunctionalTOF1Constants(c.real(0), c.real(1), c.real(2)), tofPhysical(digitizer));
  const std::int64_t count = c.integer64(kZuvCoefficientCount);
  // Read one by one: a count larger than the row fails at the first missing
  // column, before anything of that size is allocated.
  std::vector<double> coefficients;
  for (std::int64_t i = 0; i < count; ++i) coefficients.push_back(c.real(kZuvFirstCoefficient + static_cast<int>(i)));
  auto polynomial = core::makeCalibrationPolynomialZUV(coefficients, c.real(kZuvC0), c.real(kZuvC2),
                                                       c.real(kZuvMinMass), c.real(kZuvMaxMass));
  return core::makeCalibrationTransformatorZUV(std::move(tof), std::move(polynomial));
}

TransformatorPtr readIonTrap(const CoefficientRow& c) {
  return core::createTransformatorTrap(constants::makeSharedFunctionalVantrelConstants(c.real(0), c.real(1), c.real(2)),
                                       constants::makeSharedPhysicalVantrelConstants(c.real(3), c.real(4)));
}

TransformatorPtr readFtms04(const CoefficientRow& c) {
  return core::createTransformatorIcr(
      constants::makeSharedFunctionalFTMS04Constants(c.real(1), c.real(2), c.integer(0), c.integer(3)),
      constants::makeSharedPhysicalFTMSConstants(c.real(4), c.real(5), c.integer(6)));
}

TransformatorPtr readFtms1356(const CoefficientRow& c) {
  return core::createTransformatorIcr(
      constants::makeSharedFunctionalFTMS1356Constants(c.real(1), c.real(2), c.real(3), c.integer(0), c.integer(4)),
      constants::makeSharedPhysicalFTMSConstants(c.real(5), c.real(6), c.integer(7)));
}

}  // namespace

MzCalibrationModel toMzCalibrationModel(std::int64_t modelType) {
  switch (modelType) {
    case static_cast<std::int64_t>(MzCalibrationModel::Tof):
    case static_cast<std::int64_t>(MzCalibrationModel::TofZuv):
    case static_cast<std::int64_t>(MzCalibrationModel::IonTrap):
    case static_cast<std::int64_t>(MzCalibrationModel::Ftms04):
    case static_cast<std::int64_t>(MzCalibrationModel::Ftms1356):
      return static_cast<MzCalibrationModel>(modelType);
    default:
      OVRA_THROW(CorruptDataError("Unknown m / z calibration model " + std::to_string(modelType)));
  }
}

std::unique_ptr<core::ICalibrationTransformator> readMzTransformatorFromRow(MzCalibrationModel model,
                                                                            const sqlite::SqliteQuery& row,
                                                                            int firstCoefficient,
                                                                            const DigitizerConstants& digitizer) {
  const CoefficientRow coefficients(row, firstCoefficient);
  switch (model) {
    case MzCalibrationModel::Tof:
      return readTof(coefficients, digitizer);
    case MzCalibrationModel::TofZuv:
      return readTofZuv(coefficients, digitizer);
    case MzCalibrationModel::IonTrap:
      return readIonTrap(coefficients);
    case MzCalibrationModel::Ftms04:
      return readFtms04(coefficients);
    case MzCalibrationModel::Ftms1356:
      return readFtms1356(coefficients);
  }
  OVRA_THROW(std::logic_error("Unhandled m/z calibration model"));
}

}  // namespace ovra::io::calibration
