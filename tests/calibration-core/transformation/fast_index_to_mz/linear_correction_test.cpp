/*
 * Checks the fast path that computes a target calibration's masses by sending a straightened index
 * through a base calibration. determineLinearCorrection finds a and b from two calibrations and an
 * m/z range, and linearCorrectionApproximation builds a transformator from them that evaluates
 * base(a + (b + 1) * index). SquareLawModel stands on both sides, so the expected masses are small
 * squares that can be compared exactly. The later tests cover the text output, the calls passed on
 * to the target and the refused inputs.
 */
#include "calibration-core/transformation/fast_index_to_mz/linear_correction.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"
#include "square_law_model.h"

namespace ovra::calibration {
namespace {

using test_support::SquareLawModel;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A target whose raw value is a + b1 * index is the base (raw = index) seen through the line a + b1 * t.
constexpr double kA = 2;
// The correction stores the slope as its distance from 1, so the tests pass kB1 - 1 = 0.5 as b.
constexpr double kB1 = 1.5;

// Index i has the mass i * i here, so m/z 100 to 10000 covers the base indices 10 to 100.
std::shared_ptr<const ICalibrationTransformator> base() { return std::make_shared<SquareLawModel>(); }
std::shared_ptr<const ICalibrationTransformator> target() { return std::make_shared<SquareLawModel>(kA, kB1); }

TEST(LinearCorrection, FitsTheLineBetweenTheTwoIndexScales) {
  const DeterminedLinearCorrection fit = determineLinearCorrection(*base(), *target(), 100, 10000);
  EXPECT_NEAR(fit.a, kA, 1e-9);
  EXPECT_NEAR(fit.b, kB1 - 1, 1e-12);
  EXPECT_NEAR(fit.rms, 0, 1e-9);

  // Both ends of the range are m/z 25, which leaves a single point, and no slope can be fitted
  // through one point.
  EXPECT_THAT(
      [] { determineLinearCorrection(*base(), *target(), 25, 25); },
      ThrowsMessage<std::invalid_argument>(StrEq("something must be wrong with the transformators or m/z range")));
}

TEST(LinearCorrection, ConvertsIndexToMassThroughTheBase) {
  // The target serves as decoratee and the base supplies the masses. Index 2 becomes 2 + 1.5 * 2 =
  // 5 and the base returns 25; index -2 becomes -1, whose signed square is -1.
  const auto corrected = linearCorrectionApproximation(base(), target(), kA, kB1 - 1);
  const struct {
    double index;
    double mass;
  } cases[] = {{0, 4}, {2, 25}, {-2, -1}, {10, 289}};
  for (const auto& c : cases) EXPECT_EQ(corrected->DIndexToMass(c.index), c.mass) << c.index;
  EXPECT_EQ(corrected->IndexToMass(2), 25);

  // The range, in-place and integer batch forms must give the same numbers as the single calls.
  // Checking the last element of the two batches shows that they were worked through to the end.
  std::vector<double> range;
  corrected->IndexToMass(0, 9, range);
  std::vector<double> batch(200, 2.0);
  corrected->DIndexToMass(batch);
  std::vector<double> fromIntegers;
  corrected->IndexToMass(std::vector<int>(150, 10), fromIntegers);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(range[i], (kA + kB1 * i) * (kA + kB1 * i));
  EXPECT_EQ(batch[199], 25);
  EXPECT_EQ(fromIntegers[149], 289);

  // The other direction stays the target's own.
  EXPECT_EQ(corrected->MassToDIndex(25), 2);
}

TEST(LinearCorrection, WithNoCorrectionIsTheTableItself) {
  // With a = 0 and b = 0 the index reaches the table unchanged, so 2.5 gives the interpolated (4 +
  // 9) / 2 = 6.5 and not the exact 6.25.
  const std::shared_ptr<const ICalibrationTransformator> table = enableLookupTableOptimization(base(), 11);
  const auto corrected = linearCorrectionApproximation(table, base(), 0, 0);
  EXPECT_EQ(corrected->DIndexToMass(2.5), 6.5);
  // Beyond the table the calibration underneath answers.
  EXPECT_EQ(corrected->DIndexToMass(12.5), 156.25);
  // A table as base is reported as LUT-optimized, while a plain base is reported as Generic.
  EXPECT_THAT(corrected->ToString(), HasSubstr(" Transform=LUT-optimized [ Base=LookupTableOptimizedTransformator[ "));
}

TEST(LinearCorrection, DescribesItselfAndForwardsItsText) {
  const auto corrected = linearCorrectionApproximation(base(), target(), kA, kB1 - 1);
  EXPECT_EQ(corrected->ToString(),
            "LinearCorrectionTransformator[\n Target=SquareLawModel(2.000000, 1.500000) Transform=Generic [ "
            "Base=SquareLawModel(0.000000, 1.000000) a = 2, b+1 = 1.5 ]\n ]");
  std::string text;
  // The serialized text is the target's, since offset 2 and step 1.5 belong to it; the base does
  // not appear there.
  dynamic_cast<const ICalibrationSerializationTransformators&>(*corrected).SerializeToString(text);
  EXPECT_EQ(text, "text of SquareLawModel(2.000000, 1.500000)");
  EXPECT_THAT([&] { corrected->usableMassRange(10, 1); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("usableMassRange() not yet implemented for this particular transformator.")));
  EXPECT_THAT([&] { corrected->Equals(*base()); },
              ThrowsMessage<std::logic_error>(StrEq("Equals is not implemented.")));
  EXPECT_THAT([&] { corrected->SetCalibMode(1); },
              ThrowsMessage<std::logic_error>(StrEq("This transformator is not mutable.")));
}

TEST(LinearCorrection, RejectsWhatItCannotCorrect) {
  // An index offset of 0.5 is refused on either side, so this one model serves the base case and
  // the target case.
  const auto shifted = std::make_shared<SquareLawModel>(0, 1, 0.5);
  const struct {
    std::shared_ptr<const ICalibrationTransformator> base, target;
    double b;
    const char* message;
  } cases[] = {
      {nullptr, target(), 0, "Need non-null base transformator."},
      {shifted, target(), 0, "Base transformator needs to have index offset = 0."},
      {base(), target(), -1, "The value 'b + 1.0' (here 0) needs to be > 0 to preserve monotonicity."},
      {base(), target(), -1.5, "The value 'b + 1.0' (here -0.5) needs to be > 0 to preserve monotonicity."},
      {base(), nullptr, 0, "Decorator needs non-null decoratee."},
      {base(), shifted, 0, "Target transformator needs to have index offset = 0."},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { linearCorrectionApproximation(c.base, c.target, 0, c.b); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
}

}  // namespace
}  // namespace ovra::calibration
