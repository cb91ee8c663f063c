/*
 * Checks how readMzTransformatorFromRow turns a stored row into the transformator for its m/z
 * model. The fixture's read stores C0 to C9, fetches the row and passes it on with the digitizer
 * constants, which do not come from the row. The tests then cast the functional and physical
 * constants to their concrete interfaces, so a wrong family shows up as a null pointer. Each model
 * gives the same columns its own meaning, and the rows use distinct values where a mix-up of
 * columns should be noticed.
 */
#include "calibration-table-reader/mz_calibration_rows.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/constants/ftms/i_constants_ftms.h"
#include "calibration-core/constants/i_constants_tof.h"
#include "calibration-core/constants/i_constants_tof2.h"
#include "calibration-core/constants/i_constants_vantrel.h"
#include "calibration-core/transformation/zuv/i_calibration_transformator_zuv.h"
#include "calibration-table-reader/calibration_table_reader.h"
#include "calibration-table-reader/scratch.h"
#include "foundation/diagnostics/data_errors.h"
#include "foundation/sqlite/sqlite_exception.h"

namespace {

namespace core = ovra::calibration;
using ovra::io::calibration::CalibrationTableReader;
using ovra::io::calibration::CorruptDataError;
using ovra::io::calibration::DigitizerConstants;
using ovra::io::calibration::MzCalibrationModel;
using ovra::io::calibration::readMzTransformatorFromRow;
using ovra::io::calibration::toMzCalibrationModel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Id and ModelType are fields 0 and 1 of the query, so C0 is field 2.
constexpr int kFirstCoefficient = 2;
// The two values differ, so expectDigitizer would notice if timebase and delay were swapped.
const DigitizerConstants kDigitizer{0.2, 10000.0};

// A table of Id, ModelType and C0 to C9 holding one row, read back as the
// calibration readers read their rows.
class MzRowTest : public ::testing::Test {
 protected:
  // The model is used twice: its number is stored in the row, and the enum value is passed to the
  // reader, so the two agree in these tests.
  std::unique_ptr<core::ICalibrationTransformator> read(MzCalibrationModel model, const std::string& values) {
    auto db = calibration_test::makeDatabase(
        scratch_.path() / "rows.sqlite",
        {"CREATE TABLE Rows (Id, ModelType, C0, C1, C2, C3, C4, C5, C6, C7, C8, C9)",
         "INSERT INTO Rows VALUES (1, " + std::to_string(static_cast<int>(model)) + ", " + values + ")"});
    const CalibrationTableReader table(*db, "Rows", 0, "", std::nullopt);
    ovra::sqlite::SqliteQuery row;
    EXPECT_TRUE(table.queryById(1, row));
    // The row and database are local, so the transformator must hold its own copies of the values
    // once this returns.
    return readMzTransformatorFromRow(model, row, kFirstCoefficient, kDigitizer);
  }

  calibration_test::ScratchFolder scratch_;
};

void expectDigitizer(const core::ICalibrationTransformator& transformator) {
  const auto physical =
      std::dynamic_pointer_cast<core::ICalibrationConstantsPhysicalTOF>(transformator.GetPhysicalConstants());
  // A failed assertion leaves only this helper, not the calling test. It prevents the null pointer
  // from being used below.
  ASSERT_NE(physical, nullptr);
  EXPECT_EQ(physical->GetTimeDelay(), kDigitizer.delay);
  EXPECT_EQ(physical->GetTimeBase(), kDigitizer.timebase);
}

TEST_F(MzRowTest, TimeOfFlightRowsChooseTheFamilyByTheirLastTwoTerms) {
  // C3 and C4 are both zero, which selects the first family with its three coefficients.
  const auto first = read(MzCalibrationModel::Tof, "300, 390625, 5e-4, 0, 0, 0, 0, 0, 0, 0");
  EXPECT_EQ(first->GetTransformatorStrategy(), core::TransformatorStrategy::TOF);
  const auto tof1 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalTOF1>(first->GetFunctionalConstants());
  ASSERT_NE(tof1, nullptr);
  EXPECT_EQ(tof1->GetC0(), 300.0);
  EXPECT_EQ(tof1->GetC1(), 390625.0);
  EXPECT_EQ(tof1->GetC2(), 5e-4);
  expectDigitizer(*first);

  // One nonzero term is enough for the second family, whichever of the two it is. The value 1e-30
  // shows that the comparison with zero is exact and has no tolerance.
  const struct {
    const char* values;
    double c3, c4;
  } secondFamily[] = {
      {"300, 390625, 5e-4, 0, 1e-30, 0, 0, 0, 0, 0", 0.0, 1e-30},
      {"300, 390625, 5e-4, 1e-9, 0, 0, 0, 0, 0, 0", 1e-9, 0.0},
  };
  for (const auto& c : secondFamily) {
    const auto second = read(MzCalibrationModel::Tof, c.values);
    EXPECT_EQ(second->GetTransformatorStrategy(), core::TransformatorStrategy::TOF2) << c.values;
    const auto tof2 =
        std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalTOF2>(second->GetFunctionalConstants());
    ASSERT_NE(tof2, nullptr);
    EXPECT_EQ(tof2->GetC0(), 300.0);
    EXPECT_EQ(tof2->GetC1(), 390625.0);
    EXPECT_EQ(tof2->GetC2(), 5e-4);
    EXPECT_EQ(tof2->GetC3(), c.c3);
    // The stored C4 is exposed as the mass shift, while C3 keeps its name.
    EXPECT_EQ(tof2->GetMassShift(), c.c4);
    expectDigitizer(*second);
  }
}

TEST_F(MzRowTest, NullCellsReadAsZero) {
  // C3 and C4 are NULL too. Since they read as zero, the row still selects the first family, and
  // the cast to its constants succeeds.
  const auto transformator = read(MzCalibrationModel::Tof, "300, 390625, NULL, NULL, NULL, 0, 0, 0, 0, 0");
  const auto tof1 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalTOF1>(transformator->GetFunctionalConstants());
  ASSERT_NE(tof1, nullptr);
  EXPECT_EQ(tof1->GetC2(), 0.0);
}

TEST_F(MzRowTest, ZuvRowsWrapTheFirstFamilyInTheirPolynomial) {
  // C3 c0, C4 c2, C5 and C6 the mass range, C7 the coefficient count, then the coefficients.
  const auto transformator = read(MzCalibrationModel::TofZuv, "300, 390625, 5e-4, 0.1, 0.2, 100, 2000, 2, 1.5, -0.5");
  // The raw pointer only views the object; transformator keeps ownership and must outlive zuv.
  const auto* zuv = dynamic_cast<const core::ICalibrationTransformatorZUV*>(transformator.get());
  ASSERT_NE(zuv, nullptr);
  const auto polynomial = zuv->GetPolynomial();
  EXPECT_EQ(polynomial->GetC0(), 0.1);
  EXPECT_EQ(polynomial->GetC2(), 0.2);
  EXPECT_EQ(polynomial->GetMinMass(), 100.0);
  EXPECT_EQ(polynomial->GetMaxMass(), 2000.0);
  // The count in C7 is 2, so exactly C8 and C9 are taken as polynomial coefficients.
  EXPECT_THAT(polynomial->GetCoefficients(), ElementsAre(1.5, -0.5));
  const auto tof1 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalTOF1>(transformator->GetFunctionalConstants());
  ASSERT_NE(tof1, nullptr);
  EXPECT_EQ(tof1->GetC1(), 390625.0);
  expectDigitizer(*transformator);

  // With a count of zero the two sevens in C8 and C9 must be ignored.
  const auto empty = read(MzCalibrationModel::TofZuv, "300, 390625, 5e-4, 0.1, 0.2, 100, 2000, 0, 7, 7");
  EXPECT_TRUE(
      dynamic_cast<const core::ICalibrationTransformatorZUV&>(*empty).GetPolynomial()->GetCoefficients().empty());
}

// The count is field 9, so the coefficients start at field 10. Fields 10 and 11 exist, and the
// third coefficient would need field 12, which the row does not have.
TEST_F(MzRowTest, AZuvCountBeyondTheRowFailsAtTheFirstMissingColumn) {
  // Two coefficient columns remain; a count of a billion must not allocate for them all.
  EXPECT_THAT([&] { read(MzCalibrationModel::TofZuv, "300, 390625, 5e-4, 0.1, 0.2, 100, 2000, 1000000000, 1, 2"); },
              ThrowsMessage<ovra::sqlite::SqliteException>(HasSubstr("Invalid field index requested")));
}

// C0 to C2 are the functional constants; C3 is the first raw mass and C4 the number of
// measurements per raw mass. The digitizer constants are not checked, because the physical
// constants here are of another type.
TEST_F(MzRowTest, IonTrapRowsHoldFunctionalThenPhysicalConstants) {
  const auto trap = read(MzCalibrationModel::IonTrap, "0.1, 1000, 0, 100, 10, 0, 0, 0, 0, 0");
  const auto functional =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalVantrel>(trap->GetFunctionalConstants());
  const auto physical =
      std::dynamic_pointer_cast<core::ICalibrationConstantsPhysicalVantrel>(trap->GetPhysicalConstants());
  ASSERT_NE(functional, nullptr);
  ASSERT_NE(physical, nullptr);
  EXPECT_EQ(functional->GetC0(), 0.1);
  EXPECT_EQ(functional->GetC1(), 1000.0);
  EXPECT_EQ(functional->GetC2(), 0.0);
  EXPECT_EQ(physical->GetBeginRawMass(), 100.0);
  EXPECT_EQ(physical->GetMeasurementsPerRawMass(), 10.0);
}

// The second layout has alpha in C1, so beta and everything after it move up by one column.
// Different numbers in the two rows reveal a reader that uses the wrong layout.
TEST_F(MzRowTest, FtmsRowsStartWithTheirCalibrationMode) {
  // C0 mode, C1 beta, C2 high frequency, C3 raw mode, C4 low frequency, C5 width, C6 size.
  const auto ftms04 = read(MzCalibrationModel::Ftms04, "4, 2.0, 1e6, 0, 1e4, 5e5, 65536, 0, 0, 0");
  // C0 mode, C1 alpha, C2 beta, C3 high frequency, C4 raw mode, C5 low frequency, C6 width, C7 size.
  const auto ftms1356 = read(MzCalibrationModel::Ftms1356, "5, 0.5, 2.0, 1e6, 0, 2e4, 4e5, 32768, 0, 0");

  const auto f04 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalFTMS04>(ftms04->GetFunctionalConstants());
  ASSERT_NE(f04, nullptr);
  EXPECT_EQ(f04->GetCalibMode(), 4);
  EXPECT_EQ(f04->GetBeta(), 2.0);
  EXPECT_EQ(f04->GetFreqHigh(), 1e6);
  // Both FTMS models share this physical type, although their functional constants differ and the
  // columns it is filled from are shifted.
  const auto p04 = std::dynamic_pointer_cast<core::ICalibrationConstantsPhysicalFTMS>(ftms04->GetPhysicalConstants());
  ASSERT_NE(p04, nullptr);
  EXPECT_EQ(p04->GetFreqLow(), 1e4);
  EXPECT_EQ(p04->GetFreqWidth(), 5e5);
  EXPECT_EQ(p04->GetSize(), 65536);

  const auto f1356 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsFunctionalFTMS1356>(ftms1356->GetFunctionalConstants());
  ASSERT_NE(f1356, nullptr);
  EXPECT_EQ(f1356->GetCalibMode(), 5);
  EXPECT_EQ(f1356->GetAlpha(), 0.5);
  EXPECT_EQ(f1356->GetBeta(), 2.0);
  EXPECT_EQ(f1356->GetFreqHigh(), 1e6);
  const auto p1356 =
      std::dynamic_pointer_cast<core::ICalibrationConstantsPhysicalFTMS>(ftms1356->GetPhysicalConstants());
  ASSERT_NE(p1356, nullptr);
  EXPECT_EQ(p1356->GetFreqLow(), 2e4);
  EXPECT_EQ(p1356->GetFreqWidth(), 4e5);
  EXPECT_EQ(p1356->GetSize(), 32768);
}

TEST(MzCalibrationModel, AcceptsTheFiveStoredModels) {
  // The stored numbers 1 to 5 must equal the enum values, because read writes the enum's number
  // into the ModelType column.
  for (int model = 1; model <= 5; ++model) EXPECT_EQ(static_cast<int>(toMzCalibrationModel(model)), model);
  // 2^32 + 1 must not pass for model 1.
  for (std::int64_t model : {std::int64_t{0}, std::int64_t{6}, std::int64_t{-1}, std::int64_t{4294967297}})
    EXPECT_THAT([&] { toMzCalibrationModel(model); },
                ThrowsMessage<CorruptDataError>(StrEq("Unknown m / z calibration model " + std::to_string(model))));
}

}  // namespace
