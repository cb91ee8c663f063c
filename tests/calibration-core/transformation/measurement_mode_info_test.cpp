/*
 * Checks the four small fields that describe a measurement: their text, their storage as one byte,
 * their validity and their comparison.
 */
#include "calibration-core/transformation/measurement_mode_info.h"

#include <gtest/gtest.h>

namespace ovra::calibration::Transformation {
namespace {

TEST(MeasurementModeInfo, DescribesEachFieldOnItsOwn) {
  // Value 255 prints as a bare question mark for acquisition mode and polarity, while another
  // value without a name keeps its number, as in "? (7)". The MSMS level is printed as a number
  // even at 255.
  const struct {
    int acquisition, polarity, scan, msms;
    const char* text;
  } cases[] = {
      {2, 1, 0, 0,
       "\tMeasurementModeInfo[ Polarity = -, AcquisitionMode = TOF reflector, ScanMode = MS, MSMSLevel = 0] \n"},
      {255, 0, 3, 255,
       "\tMeasurementModeInfo[ Polarity = +, AcquisitionMode = ?, ScanMode = MSMS-HiRes, MSMSLevel = 255] \n"},
      {0, 7, 1, 2,
       "\tMeasurementModeInfo[ Polarity = ? (7), AcquisitionMode = ? (0), ScanMode = MS-HiRes, MSMSLevel = 2] \n"},
      {1, 255, 9, 1,
       "\tMeasurementModeInfo[ Polarity = ?, AcquisitionMode = TOF linear, ScanMode = ? (9), MSMSLevel = 1] \n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeasurementModeInfo(c.acquisition, c.polarity, c.scan, c.msms).ToString(), c.text);
}

TEST(MeasurementModeInfo, KeepsTheLowByteInConstructorOrder) {
  // 258 is 256 + 2, so its low byte is 2; the other values differ from one another to expose
  // swapped arguments.
  const MeasurementModeInfo info(258, 1, 2, 3);
  EXPECT_EQ(info.GetAcquisitionMode(), 2);
  EXPECT_EQ(info.GetPolarity(), 1);
  EXPECT_EQ(info.GetScanMode(), 2);
  EXPECT_EQ(info.GetMSMSLevel(), 3);
}

TEST(MeasurementModeInfo, AnyUnknownFieldMakesItInvalid) {
  EXPECT_TRUE(MeasurementModeInfo(2, 0, 0, 0).IsValid());
  // Validity asks whether a field is 255, not whether its value has a name: 7 passes.
  EXPECT_TRUE(MeasurementModeInfo(7, 7, 7, 7).IsValid());
  EXPECT_FALSE(MeasurementModeInfo(2, 0, 0, 255).IsValid());
  EXPECT_FALSE(MeasurementModeInfo(255, 0, 0, 0).IsValid());
}

TEST(MeasurementModeInfo, EqualsComparesAllFourFields) {
  const MeasurementModeInfo info(2, 0, 0, 0);
  EXPECT_TRUE(info.Equals(MeasurementModeInfo(2, 0, 0, 0)));
  EXPECT_FALSE(info.Equals(MeasurementModeInfo(2, 0, 0, 1)));
  EXPECT_FALSE(info.Equals(MeasurementModeInfo(2, 1, 0, 0)));

  // The clone is a separate object, so changing its scan mode must leave the original at 0.
  auto copy = cloneAs<IMeasurementModeInfo>(info);
  copy->SetScanMode(3);
  EXPECT_FALSE(info.Equals(*copy));
  EXPECT_EQ(info.GetScanMode(), 0);
}

}  // namespace
}  // namespace ovra::calibration::Transformation
