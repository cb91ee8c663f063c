#include "calibration-core/serialization/tof_calib_blobs.h"

#include <cstdint>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/temperature_compensation_constants.h"
#include "calibration-core/constants/tof2_constants.h"
#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/transformation/measurement_mode_info.h"
#include "constants_holder.h"

namespace ovra::calibration {
namespace {

using Constants::CalibrationConstantsFunctionalTOF1;
using Constants::CalibrationConstantsFunctionalTOF1TemperatureCompensation;
using Constants::CalibrationConstantsFunctionalTOF2;
using Constants::CalibrationConstantsFunctionalTOF2TemperatureCompensation;
using Constants::CalibrationConstantsPhysicalTOF;
using test_support::ConstantsHolder;
using Transformation::MeasurementModeInfo;

template <class T>
T at(const std::vector<unsigned char>& blob, std::size_t offset) {
  T value;
  std::memcpy(&value, blob.data() + offset, sizeof(T));
  return value;
}

std::shared_ptr<IMeasurementModeInfo> mode() {
  // acquisition mode, polarity, scan mode, MS/MS level
  return std::make_shared<MeasurementModeInfo>(2, 1, 4, 3);
}

std::shared_ptr<ICalibrationConstantsPhysical> physical() {
  return std::make_shared<CalibrationConstantsPhysicalTOF>(1.5, 0.25);
}

TEST(TofCalibBlob, BlockSizeFollowsModeAndCompensation) {
  const std::vector<double> one{25};
  const struct {
    bool withMode, compensated;
    std::size_t size;
  } cases[] = {{false, false, 40}, {true, false, 44}, {false, true, 52}, {true, true, 64}};
  for (const auto& c : cases) {
    std::shared_ptr<ICalibrationConstantsFunctional> functional;
    if (c.compensated)
      functional = std::make_shared<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(1, 2, 3, one,
                                                                                               std::vector{0.5}, 3);
    else
      functional = std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3);
    std::vector<unsigned char> blob{0xAB};
    writeTofCalibBlob(ConstantsHolder(functional, physical(), c.withMode ? mode() : nullptr), blob);
    ASSERT_EQ(blob.size(), 1 + c.size);
    EXPECT_EQ(blob[0], 0xAB);
    EXPECT_EQ(at<double>(blob, 1), 1.5);
    EXPECT_EQ(at<double>(blob, 9), 0.25);
    EXPECT_EQ(at<double>(blob, 17), 1);
    EXPECT_EQ(at<double>(blob, 25), 2);
    EXPECT_EQ(at<double>(blob, 33), 3);
  }
}

TEST(TofCalibBlob, ReferenceAndCompensatedLayouts) {
  std::vector<unsigned char> ref;
  writeTofCalibBlob(ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF1>(1, 2, 3), physical(), mode()),
                    ref);
  EXPECT_EQ((std::vector<unsigned char>(ref.begin() + 40, ref.end())), (std::vector<unsigned char>{1, 2, 3, 4}));

  auto compensated = std::make_shared<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(
      1, 2, 3, std::vector<double>{25, 30}, std::vector<double>{0.5}, 3);
  std::vector<unsigned char> corr;
  writeTofCalibBlob(ConstantsHolder(compensated, physical(), nullptr), corr);
  EXPECT_EQ(at<std::int32_t>(corr, 40), 1);
  EXPECT_EQ(at<double>(corr, 44), 25);

  std::vector<unsigned char> tempRef;
  writeTofCalibBlob(ConstantsHolder(compensated, physical(), mode()), tempRef);
  EXPECT_EQ(at<std::int32_t>(tempRef, 40), 1);
  EXPECT_EQ((std::vector<unsigned char>(tempRef.begin() + 44, tempRef.begin() + 48)),
            (std::vector<unsigned char>{1, 2, 3, 4}));
  EXPECT_EQ(at<double>(tempRef, 48), 25);
  EXPECT_EQ(at<double>(tempRef, 56), 0.5);

  compensated->SetCompensationMode(7);
  std::vector<unsigned char> unknown;
  writeTofCalibBlob(ConstantsHolder(compensated, physical(), nullptr), unknown);
  EXPECT_EQ(at<std::int32_t>(unknown, 40), 255);
}

TEST(TofCalibBlob, FailuresLeaveTheBytesAlone) {
  auto empty = std::make_shared<CalibrationConstantsFunctionalTOF1TemperatureCompensation>(
      1, 2, 3, std::vector<double>{}, std::vector<double>{0.5}, 1);
  std::vector<unsigned char> blob{7};
  EXPECT_THAT([&] { writeTofCalibBlob(ConstantsHolder(empty, physical(), mode()), blob); },
              ::testing::ThrowsMessage<std::invalid_argument>(
                  ::testing::StrEq("Invalid reference calibrator: no temperatures")));
  EXPECT_THAT(
      [&] {
        writeTofCalibBlob(
            ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 4, 5), physical(), nullptr),
            blob);
      },
      ::testing::ThrowsMessage<std::invalid_argument>(::testing::StrEq(
          "ovra::calibration::VYXConversionUtil::MapVYX2JOQ: transformer.GetFunctionalConstants() is not of type "
          "ICalibrationConstantsFunctionalTOF1Ptr.")));
  EXPECT_EQ(blob, std::vector<unsigned char>{7});
}

TEST(Tof2CalibBlob, PlainReferenceAndCompensatedLayouts) {
  std::vector<unsigned char> plain;
  writeTof2CalibBlob(
      ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 4, 5), physical(), nullptr), plain);
  ASSERT_EQ(plain.size(), 56u);
  EXPECT_EQ(at<double>(plain, 40), 4);
  EXPECT_EQ(at<double>(plain, 48), 5);

  std::vector<unsigned char> ref;
  writeTof2CalibBlob(
      ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2>(1, 2, 3, 4, 5), physical(), mode()), ref);
  EXPECT_EQ((std::vector<unsigned char>(ref.begin() + 56, ref.end())), (std::vector<unsigned char>{1, 2, 3, 4}));

  std::vector<unsigned char> noTemperatures;
  writeTof2CalibBlob(ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
                                         1, 2, 3, 4, 5, std::vector<double>{}, std::vector<double>{}, 3),
                                     physical(), nullptr),
                     noTemperatures);
  ASSERT_EQ(noTemperatures.size(), 68u);
  EXPECT_EQ(at<std::int32_t>(noTemperatures, 56), 3);
  EXPECT_EQ(at<std::int32_t>(noTemperatures, 60), 0);
  EXPECT_EQ(at<std::int16_t>(noTemperatures, 64), 0);

  std::vector<unsigned char> full;
  writeTof2CalibBlob(ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
                                         1, 2, 3, 4, 5, std::vector<double>{20, 21}, std::vector<double>{0.1, 0.2}, 3),
                                     physical(), mode()),
                     full);
  ASSERT_EQ(full.size(), 112u);
  EXPECT_EQ(at<std::int32_t>(full, 64), 1);
  EXPECT_EQ(at<std::int32_t>(full, 68), 80);
  EXPECT_EQ(at<std::int32_t>(full, 72), 96);
  EXPECT_EQ(at<std::int16_t>(full, 76), 2);
  EXPECT_EQ(at<std::int16_t>(full, 78), 2);
  EXPECT_EQ(at<double>(full, 80), 20);
  EXPECT_EQ(at<double>(full, 104), 0.2);
}

TEST(Tof2CalibBlob, ListTooLongForItsCountIsRefused) {
  const std::vector<double> many(32768, 20.0);
  std::vector<unsigned char> blob{9};
  EXPECT_THROW(
      writeTof2CalibBlob(ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
                                             1, 2, 3, 4, 5, many, std::vector<double>{}, 3),
                                         physical(), nullptr),
                         blob),
      std::invalid_argument);
  EXPECT_EQ(blob, std::vector<unsigned char>{9});

  const std::vector<double> most(32767, 20.0);
  writeTof2CalibBlob(ConstantsHolder(std::make_shared<CalibrationConstantsFunctionalTOF2TemperatureCompensation>(
                                         1, 2, 3, 4, 5, most, std::vector<double>{}, 3),
                                     physical(), nullptr),
                     blob);
  EXPECT_EQ(blob.size(), 1 + 68 + 8 * 32767u);
  EXPECT_EQ(at<std::int16_t>(blob, 1 + 64), 32767);
}

}  // namespace
}  // namespace ovra::calibration
