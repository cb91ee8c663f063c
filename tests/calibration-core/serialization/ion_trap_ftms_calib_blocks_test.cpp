#include "calibration-core/serialization/ion_trap_ftms_calib_blocks.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/ftms/ftms_constants.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/constants/vantrel_constants.h"
#include "constants_holder.h"

namespace ovra::calibration {
namespace {

using namespace Constants;
using test_support::ConstantsHolder;
using test_support::FtmsConstantsHolder;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using VYXConversionUtil::MapVYX2JOQ;

template <class T>
T at(const std::vector<unsigned char>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

FtmsConstantsHolder ftms(std::shared_ptr<ICalibrationConstantsFunctional> functional) {
  return FtmsConstantsHolder(std::move(functional), std::make_shared<CalibrationConstantsPhysicalFTMS>(1e5, 5e4, 1001),
                             nullptr);
}

template <class Block, class Transformator>
std::vector<unsigned char> mapped(const Transformator& t) {
  Block block;
  MapVYX2JOQ(block, t);
  return block.bytes();
}

TEST(IonTrapBlock, HoldsCoefficientsThenTheGrid) {
  const ConstantsHolder t(std::make_shared<CalibrationConstantsFunctionalVantrel>(1, 2, 3),
                          std::make_shared<CalibrationConstantsPhysicalVantrel>(100, 10), nullptr);
  const std::vector<unsigned char> bytes = mapped<_ION_TRAP_CAL_PARAM>(t);
  ASSERT_EQ(bytes.size(), 40u);
  const double expected[] = {1, 2, 3, 100, 10};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at<double>(bytes, 8 * i), expected[i]);

  const ConstantsHolder tof(std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3),
                            std::make_shared<CalibrationConstantsPhysicalVantrel>(100, 10), nullptr);
  EXPECT_THAT(
      [&] { mapped<_ION_TRAP_CAL_PARAM>(tof); },
      ThrowsMessage<std::invalid_argument>(StrEq(
          "VYXConversionUtil::MapVYX2JOQ: transformer.GetFunctionalConstants() is not an Vantrel transformator")));
  const ConstantsHolder tofGrid(std::make_shared<CalibrationConstantsFunctionalVantrel>(1, 2, 3),
                                std::make_shared<CalibrationConstantsPhysicalTOF>(100, 10), nullptr);
  EXPECT_THAT(
      [&] { mapped<_ION_TRAP_CAL_PARAM>(tofGrid); },
      ThrowsMessage<std::invalid_argument>(
          StrEq("VYXConversionUtil::MapVYX2JOQ: transformer.GetPhysicalConstants() is not an Vantrel transformator")));
}

TEST(FtmsBlock, LinearModesLeaveAlphaAndFlagZero) {
  const std::vector<unsigned char> bytes =
      mapped<_FTMS_CAL_PARAM>(ftms(std::make_shared<CalibrationConstantsFunctionalFTMS04>(2.5, 1.5e8, 4, 1)));
  ASSERT_EQ(bytes.size(), 56u);
  EXPECT_EQ(at<std::int32_t>(bytes, 0), 4);
  EXPECT_EQ(at<double>(bytes, 4), 0);
  EXPECT_EQ(at<double>(bytes, 12), 2.5);
  EXPECT_EQ(at<double>(bytes, 20), 1.5e8);
  EXPECT_EQ(at<std::int32_t>(bytes, 28), 0);
  EXPECT_EQ(at<std::int32_t>(bytes, 32), 1001);
  EXPECT_EQ(at<std::int32_t>(bytes, 36), 1);
  EXPECT_EQ(at<double>(bytes, 40), 1e5);
  EXPECT_EQ(at<double>(bytes, 48), 5e4);
}

TEST(FtmsBlock, QuadraticModesWriteAlphaAndFlag) {
  const std::vector<unsigned char> bytes =
      mapped<_FTMS_CAL_PARAM>(ftms(std::make_shared<CalibrationConstantsFunctionalFTMS1356>(0.25, -2, 3e8, 3, 0)));
  EXPECT_EQ(at<std::int32_t>(bytes, 0), 3);
  EXPECT_EQ(at<double>(bytes, 4), 0.25);
  EXPECT_EQ(at<double>(bytes, 12), -2);
  EXPECT_EQ(at<double>(bytes, 20), 3e8);
  EXPECT_EQ(at<std::int32_t>(bytes, 28), 1);
}

TEST(FtmsBlock, RejectsModesWithoutBlock) {
  const struct {
    int mode;
    const char* message;
  } invalid[] = {
      {7, "MapVYX2JOQ: Invalid FTMS Mode: 0, 1, 2, 3, 4, 5 and 6 are possible, got 7"},
      {-1, "MapVYX2JOQ: Invalid FTMS Mode: 0, 1, 2, 3, 4, 5 and 6 are possible, got -1"},
      {std::numeric_limits<int>::min(),
       "MapVYX2JOQ: Invalid FTMS Mode: 0, 1, 2, 3, 4, 5 and 6 are possible, got -2147483648"},
  };
  for (const auto& c : invalid)
    EXPECT_THAT(
        [&] { mapped<_FTMS_CAL_PARAM>(ftms(std::make_shared<CalibrationConstantsFunctionalFTMS04>(1, 1, c.mode, 0))); },
        ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
  EXPECT_THAT([] { mapped<_FTMS_CAL_PARAM>(ftms(std::make_shared<CalibrationConstantsFunctionalFTMS04>(1, 1, 2, 0))); },
              ThrowsMessage<std::runtime_error>(StrEq("MapVYX2JOQ: CalibMode 2 not implemented [YV].")));
  const FtmsConstantsHolder tofGrid(std::make_shared<CalibrationConstantsFunctionalFTMS04>(1, 1, 0, 0),
                                    std::make_shared<CalibrationConstantsPhysicalTOF>(1, 1), nullptr);
  EXPECT_THAT([&] { mapped<_FTMS_CAL_PARAM>(tofGrid); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("VYXConversionUtil::MapVYX2JOQ(FTMSCalibrationBlock& constantsJOQ, "
                        "ICalibrationTransformatorFTMSPtr transformer: not an FTMS transformator")));
}

}  // namespace
}  // namespace ovra::calibration
