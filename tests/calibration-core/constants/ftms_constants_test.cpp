/*
 * Pins down the FTMS calibration constants: two functional forms that hold coefficients, and a
 * physical form that derives a0 and a1 from low frequency, width, size and its modes. The forms
 * meet in their text format, where a functional text is followed by a physical one from which the
 * functional reader takes its modes. Expected texts are compared character by character, so
 * spacing and digit counts are part of the contract.
 */
#include "calibration-core/constants/ftms/ftms_constants.h"

#include <cmath>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/constants_factories.h"

namespace ovra::calibration::Constants {
namespace {

using ::testing::EndsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Ftms04 = CalibrationConstantsFunctionalFTMS04;
using Ftms1356 = CalibrationConstantsFunctionalFTMS1356;
using Physical = CalibrationConstantsPhysicalFTMS;

TEST(FtmsConstants, Ftms04HoldsBetaNegatedAndWritesItsText) {
  Ftms04 constants(2.5, 1.5e8, 4, 0);
  EXPECT_EQ(constants.GetBeta(), 2.5);
  // The constant term is beta with its sign turned, so setting it to -7 further down gives a beta
  // of 7.
  EXPECT_EQ(constants.GetConstantTerm(), -2.5);
  EXPECT_EQ(constants.GetLinearTerm(), 1.5e8);
  EXPECT_EQ(constants.GetTransformatorStrategy(), 3);
  EXPECT_FALSE(constants.UsesAlternativeTypeWord());
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalFTMS04[ \n\t\tbeta = 2.5, freq high = 1.5e+08, calib mode = 4, ftms raw "
            "mode = 0\n\t] \n");
  std::string text;
  constants.Serialize(text);
  // The text starts with a 0 where the 1356 form writes its alpha, and has no place for the
  // calibration mode 4. The high frequency keeps its digits, whereas ToString shortens it to
  // 1.5e+08.
  EXPECT_EQ(text, "0 2.5 150000000 0 ");
  constants.SetConstantTerm(-7);
  EXPECT_EQ(constants.GetBeta(), 7);
  constants.SetFtmsRawMode(5);
  constants.AssimilateIndexOffset(12);
  EXPECT_EQ(constants.GetFtmsRawMode(), 0);
}

TEST(FtmsConstants, ModeChecks) {
  // The constructor takes mode 1 unchecked, while the setter refuses it and leaves the stored mode
  // as it was.
  Ftms04 unchecked(1, 1, 1, 0);
  EXPECT_EQ(unchecked.GetCalibMode(), 1);
  EXPECT_THAT([&] { unchecked.SetCalibMode(1); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("CalibrationConstantsFunctionalFTMS04::SetCalibMode: Invalid FTMS mode: 0 or 4 are possible")));
  EXPECT_EQ(unchecked.GetCalibMode(), 1);
  unchecked.SetCalibMode(4);
  EXPECT_EQ(unchecked.GetCalibMode(), 4);

  for (int mode : {0, 2, 4, 7})
    EXPECT_THAT([&] { Ftms1356(1, 1, 1, mode, 0); },
                ThrowsMessage<std::invalid_argument>(
                    StrEq("CalibrationConstantsFunctionalFTMS1356 c'tor: Invalid FTMS Mode: 1, 3, 5 and 6 are valid")));
  for (int mode : {1, 3, 5, 6}) EXPECT_EQ(Ftms1356(1, 1, 1, mode, 0).IsQuadraticFlagSet(), mode == 3 || mode == 6);
  // The constructor derives the quadratic flag from the mode, on for 3 and 6. SetCalibMode leaves
  // the flag alone, so it stays on after the move from mode 3 to mode 1.
  Ftms1356 quadratic(1, 1, 1, 3, 0);
  quadratic.SetCalibMode(1);
  EXPECT_TRUE(quadratic.IsQuadraticFlagSet());
  EXPECT_THAT([&] { quadratic.SetCalibMode(4); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "CalibrationConstantsFunctionalFTMS1356::SetCalibMode: Invalid FTMS Mode: 1, 3, 5 and 6 are valid")));
  EXPECT_EQ(quadratic.GetCalibMode(), 1);

  EXPECT_THROW(makeSharedFunctionalFTMS1356Constants(1, 1, 1, 4, 0), std::invalid_argument);
  EXPECT_EQ(makeSharedFunctionalFTMS04Constants(1, 1, 1, 0)->GetCalibMode(), 1);
}

TEST(FtmsConstants, Ftms1356TermsAndSixDigitText) {
  Ftms1356 constants(0.123456789, 2.5, 1.5e8, 5, 1);
  EXPECT_EQ(constants.GetConstantTerm(), 2.5);
  EXPECT_EQ(constants.GetQuadraticTerm(), 0.123456789);
  EXPECT_EQ(constants.GetSquaredLinearTerm(), 1.5e8 * 1.5e8);
  std::string text;
  constants.Serialize(text);
  // Six significant digits are written, so 0.123456789 does not survive a round trip through this
  // text.
  EXPECT_EQ(text, "0.123457 2.5 1.5e+08 0 ");
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsFunctionalFTMS1356[ \n\t\talpha = 0.123457, beta = 2.5, freq high = 1.5e+08, calib "
            "mode = 5, ftms raw mode = 1\t] \n");
}

TEST(FtmsConstants, FunctionalTextsTakeTheirModesFromThePhysicalText) {
  Ftms04 ftms04(0, 0, 0, 3);
  // The first four numbers are the functional part. The modes 4 and 0 are read from behind the
  // size 1001, yet the whole physical part is returned, leading space included, so that a physical
  // reader can still parse it.
  EXPECT_EQ(ftms04.Deserialize("0 2.5 150000000 0 1001 4 0 100000 50000 "), " 1001 4 0 100000 50000 ");
  EXPECT_EQ(ftms04.GetBeta(), 2.5);
  EXPECT_EQ(ftms04.GetFreqHigh(), 1.5e8);
  EXPECT_EQ(ftms04.GetCalibMode(), 4);
  EXPECT_EQ(ftms04.GetFtmsRawMode(), 0);

  Ftms1356 ftms1356(0, 0, 0, 1, 0);
  EXPECT_EQ(ftms1356.Deserialize("0.5 2 3 1 1001 6 1 100000 50000 "), " 1001 6 1 100000 50000 ");
  EXPECT_EQ(ftms1356.GetAlpha(), 0.5);
  EXPECT_EQ(ftms1356.GetBeta(), 2);
  EXPECT_EQ(ftms1356.GetFreqHigh(), 3);
  EXPECT_TRUE(ftms1356.IsQuadraticFlagSet());
  EXPECT_EQ(ftms1356.GetCalibMode(), 6);
  EXPECT_EQ(ftms1356.GetFtmsRawMode(), 1);

  // A refused mode throws after the coefficients are stored.
  EXPECT_THROW(ftms04.Deserialize("0 9 8 0 1001 1 0 1 1 "), std::invalid_argument);
  // A caller that catches the exception holds the new beta beside the old mode 4.
  EXPECT_EQ(ftms04.GetBeta(), 9);
  EXPECT_EQ(ftms04.GetCalibMode(), 4);
}

TEST(FtmsConstants, EqualityComparesModesExactly) {
  const auto ftms04 = std::make_shared<Ftms04>(2.5, 1.5e8, 4, 0);
  EXPECT_TRUE(ftms04->Equals(std::make_shared<Ftms04>(std::nextafter(2.5, 3.0), 1.5e8, 4, 0)));
  EXPECT_FALSE(ftms04->Equals(std::make_shared<Ftms04>(2.5, 1.5e8, 4, 1)));
  EXPECT_FALSE(ftms04->Equals(std::make_shared<Ftms04>(2.5, 1.5e8, 0, 0)));
  EXPECT_FALSE(ftms04->Equals(std::make_shared<Ftms1356>(0, 2.5, 1.5e8, 1, 0)));
  EXPECT_FALSE(ftms04->Equals(nullptr));

  const auto ftms1356 = std::make_shared<Ftms1356>(1, 2, 3, 1, 0);
  EXPECT_TRUE(ftms1356->Equals(std::make_shared<Ftms1356>(1, 2, 3, 1, 0)));
  auto flagged = std::make_shared<Ftms1356>(1, 2, 3, 1, 0);
  flagged->SetQuadraticFlag(true);
  EXPECT_FALSE(ftms1356->Equals(flagged));
  // Modes 1 and 5 both leave the quadratic flag off, so the mode alone makes these two differ.
  EXPECT_FALSE(ftms1356->Equals(std::make_shared<Ftms1356>(1, 2, 3, 5, 0)));

  const auto physical = std::make_shared<Physical>(100000, 50000, 1001);
  EXPECT_TRUE(physical->Equals(std::make_shared<Physical>(100000, 50000, 1001)));
  EXPECT_FALSE(physical->Equals(std::make_shared<Physical>(100000, 50000, 1000)));
  auto otherMode = std::make_shared<Physical>(100000, 50000, 1001);
  otherMode->SetCalibMode(4);
  EXPECT_FALSE(physical->Equals(otherMode));
}

// With raw mode 0, a0 is low plus width, 100000 + 50000 = 150000; raw mode 1 leaves out the low
// frequency. Modes 0, 1 and 3 spread the width over size - 1 steps, -50000 / 1000 = -50, while 4,
// 5 and 6 divide by the full size of 1001. Mode 2 is the identity.
TEST(FtmsConstants, PhysicalGridByMode) {
  const struct {
    int mode;
    int rawMode;
    double a0, a1;
  } cases[] = {
      {0, 0, 150000, -50},
      {1, 0, 150000, -50},
      {3, 0, 150000, -50},
      {4, 0, 150000, -50000.0 / 1001},
      {6, 0, 150000, -50000.0 / 1001},
      {2, 0, 0, 1},
      {0, 1, 50000, -50},
      {5, 1, 50000, -50000.0 / 1001},
  };
  for (const auto& c : cases) {
    Physical constants(100000, 50000, 1001);
    constants.SetCalibMode(c.mode);
    constants.SetFtmsRawMode(c.rawMode);
    EXPECT_EQ(constants.GetA0(), c.a0) << c.mode;
    EXPECT_EQ(constants.GetA1(), c.a1) << c.mode;
  }
}

TEST(FtmsConstants, AssimilatingAnOffsetKeepsTheRawValues) {
  Physical inclusive(100000, 50000, 1001);
  inclusive.SetFtmsRawMode(1);
  inclusive.AssimilateIndexOffset(10);
  // The raw mode drops the low frequency from the base and is then cleared.
  EXPECT_EQ(inclusive.GetFreqLow(), -500);
  EXPECT_EQ(inclusive.GetFtmsRawMode(), 0);

  Physical plain(100000, 50000, 1001);
  plain.AssimilateIndexOffset(10);
  // The offset adds a1 * 10 = -500 to the low frequency of 100000, and a0 follows as 99500 +
  // 50000.
  EXPECT_EQ(plain.GetFreqLow(), 99500);
  EXPECT_EQ(plain.GetA0(), 149500);

  // Mode 4 divides by the size itself, so a size of 1000 gives the step of -50 again.
  Physical exclusive(100000, 50000, 1000);
  exclusive.SetCalibMode(4);
  exclusive.AssimilateIndexOffset(10);
  EXPECT_EQ(exclusive.GetFreqLow(), 99500);

  // The identity mode takes another path: the low frequency ends at 0 with no trace of the offset,
  // and the raw mode is not cleared.
  Physical identity(100000, 50000, 1001);
  identity.SetCalibMode(2);
  identity.SetFtmsRawMode(1);
  identity.AssimilateIndexOffset(10);
  EXPECT_EQ(identity.GetFreqLow(), 0);
  EXPECT_EQ(identity.GetFtmsRawMode(), 1);
}

TEST(FtmsConstants, UnknownModesThrow) {
  Physical constants(100000, 50000, 1001);
  // The physical setter stores 7 without checking it; the error surfaces once a0, a1 or an offset
  // needs the mode.
  constants.SetCalibMode(7);
  const char* prefix = "CalibrationConstantsPhysicalFTMS::";
  EXPECT_THAT(
      [&] { constants.GetA0(); },
      ThrowsMessage<std::invalid_argument>(StrEq(
          std::string(prefix) + "GetA0(): invalid calibration constants: icr mode unknown. Expected 0..6, but got 7")));
  EXPECT_THAT([&] { constants.GetA1(); }, ThrowsMessage<std::invalid_argument>(EndsWith("but got 7")));
  EXPECT_THAT([&] { constants.AssimilateIndexOffset(1); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq(std::string(prefix) + "AssimilateIndexOffset(): invalid calibration constants: icr mode "
                                              "unknown. Expected 0..6, but got 7")));
  EXPECT_EQ(constants.GetFreqLow(), 100000);
  // ToString prints a0 and a1, so it fails on an unknown mode too.
  EXPECT_THROW(constants.ToString(), std::invalid_argument);
  constants.SetCalibMode(-1);
  EXPECT_THAT([&] { constants.GetA0(); }, ThrowsMessage<std::invalid_argument>(EndsWith("but got -1")));
}

TEST(FtmsConstants, PhysicalTextAndAdapting) {
  Physical constants(100000, 50000, 1001);
  EXPECT_EQ(constants.ToString(),
            "\tCalibrationConstantsPhysicalFTMS[ \n\t\tfreq low = 100000, freq width = 50000, size = 1001\n\t\tcalib "
            "mode = 0, ftms raw mode = 0\n\t\ta0 = 150000, a1 = -50\n\t] \n");
  std::string text;
  constants.Serialize(text);
  // The order is size, calibration mode, raw mode, low frequency, width. The functional readers
  // rely on it to find the modes.
  EXPECT_EQ(text, "1001 0 0 100000 50000 ");
  Physical read(0, 0, 0);
  EXPECT_EQ(read.Deserialize("1001 4 1 100000 50000 tail"), " tail");
  EXPECT_EQ(read.GetSize(), 1001);
  EXPECT_EQ(read.GetCalibMode(), 4);
  EXPECT_EQ(read.GetFtmsRawMode(), 1);
  EXPECT_EQ(read.GetFreqLow(), 100000);
  EXPECT_EQ(read.GetFreqWidth(), 50000);

  // The smaller argument becomes the low frequency, whichever comes first. A NaN in second place
  // is passed over and the first argument is kept.
  constants.AdaptRawIndexTransform(5, 3);
  EXPECT_EQ(constants.GetFreqLow(), 3);
  constants.AdaptRawIndexTransform(2, 4);
  EXPECT_EQ(constants.GetFreqLow(), 2);
  constants.AdaptRawIndexTransform(6, std::nan(""));
  EXPECT_EQ(constants.GetFreqLow(), 6);
  EXPECT_NE(dynamic_cast<Physical*>(makeSharedPhysicalFTMSConstants(1, 2, 3).get()), nullptr);
}

}  // namespace
}  // namespace ovra::calibration::Constants
