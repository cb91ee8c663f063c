#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/ftms/ftms_constants.h"
#include "calibration-core/constants/temperature_compensation_constants.h"
#include "calibration-core/constants/tof2_constants.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/constants/vantrel_constants.h"
#include "calibration-core/serialization/gron2_calib_blob.h"
#include "calibration-core/serialization/ion_trap_ftms_calib_blocks.h"
#include "calibration-core/serialization/linear_calib_block.h"
#include "calibration-core/serialization/tof_calib_blobs.h"
#include "calibration-core/transformation/ftms/ftms_transformator.h"
#include "calibration-core/transformation/gron/calibration_transformator_gron2.h"
#include "calibration-core/transformation/gron_polynomial_fixture.h"
#include "calibration-core/transformation/linear_constants_fixture.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "calibration-core/transformation/vantrel/vantrel_transformator.h"
#include "constants_holder.h"

namespace ovra::calibration {
namespace {

using namespace Constants;
using test_support::ConstantsHolder;
using test_support::FtmsConstantsHolder;
using VYXConversionUtil::MapVYX2JOQ;
using Bytes = std::vector<unsigned char>;

// Expected blocks, written out field by field in little-endian order.
class Layout {
 public:
  Layout& f64(std::initializer_list<double> values) {
    for (const double value : values) little(std::bit_cast<std::uint64_t>(value), sizeof(double));
    return *this;
  }
  Layout& i32(std::int32_t value) { return little(static_cast<std::uint32_t>(value), sizeof value); }
  Layout& i16(std::int16_t value) { return little(static_cast<std::uint16_t>(value), sizeof value); }
  Layout& u16(std::uint16_t value) { return little(value, sizeof value); }
  Layout& u8(std::initializer_list<std::uint8_t> values) {
    for (const std::uint8_t value : values) little(value, 1);
    return *this;
  }
  Bytes bytes() const { return bytes_; }

 private:
  Layout& little(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return *this;
  }
  Bytes bytes_;
};

using Gron2 = Transformation::CalibrationTransformatorGRON2;

// A TOF/TOF set whose parameters, polynomials and values all differ from each other.
std::shared_ptr<testing::PolynomialSet> gron2Set() {
  auto set = std::make_shared<testing::PolynomialSet>(testing::polynomial({5, 2}, 10, 100),
                                                      testing::polynomial({0, 1}, 0, 20000),
                                                      testing::polynomial({0, 1}, 0, 20000, 0.5), 1);
  set->SetPolynomialList({testing::polynomial({1, 2, 3}, 4, 5, 6), testing::polynomial({7}, 8, 9, 10)});
  set->setValues({0.25, 8});
  set->SetParameter(2.5);
  set->SetSecondTimeOffset(3.5);
  set->SetIntParameter(7);
  set->SetIntValueA(-4);
  set->SetIntValueB(12);
  return set;
}

// Filled twice: a block is cleared before it is filled, so nothing of the first pass may remain.
template <class Block, class Transformator>
Bytes mappedTwice(const Transformator& t) {
  Block block;
  MapVYX2JOQ(block, t);
  MapVYX2JOQ(block, t);
  return block.bytes();
}

TEST(LegacyBlockMappings, EachBlockHasItsLayoutAndIsWhatItsWriterAppends) {
  // acquisition mode 2, polarity 1, scan mode 4, MS/MS level 3: the blocks hold polarity,
  // acquisition mode, MS/MS level, scan mode.
  const auto mode = std::make_shared<Transformation::MeasurementModeInfo>(2, 1, 4, 3);
  const std::initializer_list<std::uint8_t> modeBytes{1, 2, 3, 4};
  const auto physical = std::make_shared<CalibrationConstantsPhysicalTOF>(1.5, 0.25);
  const auto tof1 = std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3);
  // Compensation mode 3: the flag is 1, the TOF2 block without mode information keeps the 3.
  const auto tof1Compensated = std::make_shared<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(
      1, 2, 3, std::vector<double>{25, 30}, std::vector<double>{0.5, 0.75}, 3);
  const auto tof2 = std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 4, 5);
  const auto tof2Compensated = std::make_shared<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
      1, 2, 3, 4, 5, std::vector<double>{20, 21}, std::vector<double>{0.1, 0.2}, 3);
  const ConstantsHolder tof(tof1, physical, nullptr), tofRef(tof1, physical, mode);
  const ConstantsHolder tofCorr(tof1Compensated, physical, nullptr), tofTempRef(tof1Compensated, physical, mode);
  const ConstantsHolder tof2Plain(tof2, physical, nullptr), tof2Ref(tof2, physical, mode);
  const ConstantsHolder tof2Corr(tof2Compensated, physical, nullptr), tof2CorrRef(tof2Compensated, physical, mode);

  const auto quadratic = std::make_shared<CalibrationConstantsFunctionalFTMS1356>(0.25, -2, 3e8, 3, 5);
  quadratic->SetQuadraticFlag(true);
  const FtmsConstantsHolder ftms(quadratic, std::make_shared<CalibrationConstantsPhysicalFTMS>(1e5, 5e4, 1001),
                                 nullptr);
  const ConstantsHolder ionTrap(std::make_shared<CalibrationConstantsFunctionalVantrel>(1, 2, 3),
                                std::make_shared<CalibrationConstantsPhysicalVantrel>(100, 10), nullptr);
  Gron2 gron2(gron2Set(), std::make_shared<ConstantsHolder>(tof));
  gron2.SetCalibMode(1);
  const ConstantsHolder linear(std::make_shared<testing::LinearFunctional>(1.5, -2),
                               std::make_shared<testing::LinearPhysical>(0, 0.1), nullptr);

  const auto tofValues = [] { return Layout().f64({1.5, 0.25, 1, 2, 3}); };
  const auto tof2Values = [] { return Layout().f64({1.5, 0.25, 1, 2, 3, 4, 5}); };
  const auto writeTof = [](const ConstantsHolder& t) { return [&t](Bytes& blob) { writeTofCalibBlob(t, blob); }; };
  const auto writeTof2 = [](const ConstantsHolder& t) { return [&t](Bytes& blob) { writeTof2CalibBlob(t, blob); }; };

  const struct {
    const char* block;
    std::function<Bytes()> map;
    std::function<void(Bytes&)> write;
    Bytes expected;
  } cases[] = {
      {"_TOF_CAL_PARAM", [&] { return mappedTwice<_TOF_CAL_PARAM>(tof); }, writeTof(tof), tofValues().bytes()},
      {"TOFCalibrationRefBlock", [&] { return mappedTwice<TOFCalibrationRefBlock>(tofRef); }, writeTof(tofRef),
       tofValues().u8(modeBytes).bytes()},
      {"_TOF_CAL_PARAM_CORR", [&] { return mappedTwice<_TOF_CAL_PARAM_CORR>(tofCorr); }, writeTof(tofCorr),
       tofValues().i32(1).f64({25}).bytes()},
      {"_TOF_CAL_PARAM_TEMP_REF", [&] { return mappedTwice<_TOF_CAL_PARAM_TEMP_REF>(tofTempRef); },
       writeTof(tofTempRef), tofValues().i32(1).u8(modeBytes).f64({25, 0.5}).bytes()},
      {"_TOF2_CAL_PARAM", [&] { return mappedTwice<_TOF2_CAL_PARAM>(tof2Plain); }, writeTof2(tof2Plain),
       tof2Values().bytes()},
      {"TOF2CalibrationRefBlock", [&] { return mappedTwice<TOF2CalibrationRefBlock>(tof2Ref); }, writeTof2(tof2Ref),
       tof2Values().u8(modeBytes).bytes()},
      {"Tof2TempCorrCalibrationBlock", [&] { return mappedTwice<Tof2TempCorrCalibrationBlock>(tof2Corr); },
       writeTof2(tof2Corr), tof2Values().i32(3).i32(68).i16(2).i16(0).f64({20, 21}).bytes()},
      {"Tof2TempCorrCalibrationRefBlock", [&] { return mappedTwice<Tof2TempCorrCalibrationRefBlock>(tof2CorrRef); },
       writeTof2(tof2CorrRef),
       tof2Values().u8(modeBytes).i32(0).i32(1).i32(80).i32(96).i16(2).i16(2).f64({20, 21, 0.1, 0.2}).bytes()},
      {"_FTMS_CAL_PARAM", [&] { return mappedTwice<_FTMS_CAL_PARAM>(ftms); },
       [&](Bytes& blob) { Transformation::detail::writeFtmsBlob(ftms, blob); },
       Layout().i32(3).f64({0.25, -2, 3e8}).i32(1).i32(1001).i32(5).f64({1e5, 5e4}).bytes()},
      {"_ION_TRAP_CAL_PARAM", [&] { return mappedTwice<_ION_TRAP_CAL_PARAM>(ionTrap); },
       [&](Bytes& blob) { Transformation::detail::writeVantrelBlob(ionTrap, blob); },
       Layout().f64({1, 2, 3, 100, 10}).bytes()},
      {"_LINEAR_CAL_PARAM", [&] { return mappedTwice<_LINEAR_CAL_PARAM>(linear); },
       [&](Bytes& blob) { writeLinearCalibBlob(linear, blob); }, Layout().f64({1.5, -2}).bytes()},
      {"GRON2CalibrationBlock", [&] { return mappedTwice<GRON2CalibrationBlock>(gron2); },
       [&](Bytes& blob) { gron2.SerializeToBlob(blob); },
       Layout()
           .f64({1.5, 0.25, 0, 1, 0})  // the physical-only TOF block
           .f64({2.5, 3.5, 1})         // parameter, second time offset, time offset
           .i32(7)                     // int parameter
           .i32(1)                     // calibration mode
           .i32(-4)
           .i32(12)
           .u8({1, 0, 0, 0})  // ignore index bounds, three reserved bytes
           .u16(2)            // listed polynomials
           .u16(2)            // values
           .i32(100)          // the global polynomial follows the header
           .i32(132 + 8 * 2)  // the first listed one follows it
           .i32(148 + (32 + 8 * 3) + (32 + 8 * 1))
           // Each polynomial: first value, bounds, two zero bytes, coefficient count, header size, coefficients.
           .f64({0.5, 0, 20000})
           .u16(0)
           .u16(2)
           .i32(32)
           .f64({0, 1})
           .f64({6, 4, 5})
           .u16(0)
           .u16(3)
           .i32(32)
           .f64({1, 2, 3})
           .f64({10, 8, 9})
           .u16(0)
           .u16(1)
           .i32(32)
           .f64({7})
           .f64({0.25, 8})
           .bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(c.map(), c.expected);
    Bytes blob{0xAB};
    c.write(blob);
    Bytes expected{0xAB};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(blob, expected);
  }
}

// The physical constants are checked first, then each polynomial as it is laid out.
TEST(LegacyBlockMappings, Gron2RecordFailuresLeaveTheBytesAsTheyWere) {
  const auto tofPhysical = std::make_shared<CalibrationConstantsPhysicalTOF>(1.5, 0.25);
  const auto ionTrapPhysical = std::make_shared<CalibrationConstantsPhysicalVantrel>(100, 10);
  const auto tof1 = std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3);
  auto withEmptyPolynomial = gron2Set();
  withEmptyPolynomial->SetPolynomialList({testing::polynomial({1, 2}), nullptr});
  constexpr const char* kNotTof = "Physical constants not of type ICalibrationConstantsPhysicalTOF.";
  constexpr const char* kEmpty = "Gron2 record: the polynomial set holds an empty polynomial.";
  const struct {
    const char* name;
    std::shared_ptr<testing::PolynomialSet> set;
    std::shared_ptr<ICalibrationConstantsPhysical> physical;
    const char* message;
  } cases[] = {
      {"physical constants not TOF", gron2Set(), ionTrapPhysical, kNotTof},
      {"an empty listed polynomial", withEmptyPolynomial, tofPhysical, kEmpty},
      {"both", withEmptyPolynomial, ionTrapPhysical, kNotTof},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Gron2 model(c.set, std::make_shared<ConstantsHolder>(tof1, c.physical, nullptr));
    Bytes blob{0xAB};
    EXPECT_THAT([&] { model.SerializeToBlob(blob); },
                ::testing::ThrowsMessage<std::invalid_argument>(::testing::StrEq(c.message)));
    EXPECT_EQ(blob, Bytes{0xAB});
    GRON2CalibrationBlock block;
    EXPECT_THAT([&] { MapVYX2JOQ(block, model); },
                ::testing::ThrowsMessage<std::invalid_argument>(::testing::StrEq(c.message)));
  }
}

TEST(LegacyBlockMappings, PhysicalOnlyBlockHasTheIdentityCoefficients) {
  _TOF_CAL_PARAM block;
  MapTOFPhysicalConstants2JOQ(std::make_shared<CalibrationConstantsPhysicalTOF>(1.5, 0.25), block);
  EXPECT_EQ(block.bytes(), Layout().f64({1.5, 0.25, 0, 1, 0}).bytes());
  EXPECT_THAT([&] { MapTOFPhysicalConstants2JOQ(std::make_shared<CalibrationConstantsPhysicalVantrel>(1, 2), block); },
              ::testing::ThrowsMessage<std::invalid_argument>(
                  ::testing::StrEq("Physical constants not of type ICalibrationConstantsPhysicalTOF.")));
}

}  // namespace
}  // namespace ovra::calibration
