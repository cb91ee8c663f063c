/*
 * Compares two ways of converting a batch of indices or masses: the vector form, which sizes its
 * output itself, and the span form, which writes into memory the caller has already sized. For a
 * quadratic TOF model, a lookup table over it and a linearly corrected table, both must give the
 * same bits, also when source and destination are the same memory. If an element can't be
 * converted, both must report the same error and the span form must leave its destination as it
 * was. That error depends on batch and team size, so the failure test sets the team size itself.
 */
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calibration-core/team_size_fixture.h"
#include "calibration-core/transformation/fast_index_to_mz/linear_correction.h"
#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"
#include "calibration-core/transformation/tof_fixtures.h"
#include "calibration-core/utilities/parallel_for.h"

namespace ovra::calibration {
namespace {

using testing::errorOf;
using testing::grid;
using testing::kUnitSlope;
using testing::TeamSize;
using testing::tof1;
using Transformation::CalibrationTransformatorTOFQuadratic;

constexpr const char* kComplex =
    "complex valued solution in computation due to invalid calibration constants/value range";
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";
constexpr int kTablePoints = 2000;

using VectorForm = void (ICalibrationTransformator::*)(const std::vector<double>&, std::vector<double>&) const;
using SpanForm = void (ICalibrationTransformator::*)(std::span<const double>, std::span<double>) const;

// The exact pointer types pick the batch overloads, since DIndexToMass and MassToDIndex also exist
// for single values.
struct Direction {
  const char* name;
  VectorForm vectorForm;
  SpanForm spanForm;
};

const Direction kDirections[] = {
    {"index to mass", &ICalibrationTransformator::DIndexToMass, &ICalibrationTransformator::DIndexToMassInto},
    {"mass to index", &ICalibrationTransformator::MassToDIndex, &ICalibrationTransformator::MassToDIndexInto},
};

// NaN is unequal to itself and 0.0 equals -0.0, so results are compared by their bit patterns.
std::vector<std::uint64_t> bitsOf(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Fractional values inside and outside the table, integral ones, its two ends
// and a NaN, so that every branch of the table's interpolation is taken.
std::vector<double> variedInput(std::size_t n) {
  std::vector<double> values(n);
  // 7919 and 2600 share no factor, so the first 2600 values are distinct and jump about between
  // -150 and about 2415, while the table covers 0 to 1999. For example, i = 1 gives 119 * 0.9871 -
  // 150 = -32.5351.
  for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>((i * 7919) % 2600) * 0.9871 - 150.0;
  const double specials[] = {0.0, kTablePoints - 1.0, kTablePoints - 1.5, std::numeric_limits<double>::quiet_NaN()};
  // Spreads the specials over the batch, at 0, 1250, 2500 and 3750 for n = 5000. A batch of one
  // gets just the 0.0.
  for (std::size_t k = 0; k < 4 && k < n; ++k) values[(k * n) / 4] = specials[k];
  return values;
}

std::shared_ptr<const ICalibrationTransformator> quadraticModel(double c2) {
  return std::make_shared<CalibrationTransformatorTOFQuadratic>(tof1(0.5, kUnitSlope / 4, c2), grid(3.0, 0.25));
}

TEST(ConversionIntoCallerMemory, GivesTheVectorFormsResultsBitForBit) {
  const auto model = quadraticModel(0.01);
  const std::shared_ptr<const ICalibrationTransformator> table = enableLookupTableOptimization(model, kTablePoints);
  const auto corrected = linearCorrectionApproximation(table, quadraticModel(0.0125), 1.25, 0.002);
  const struct {
    const char* name;
    const ICalibrationTransformator& transformator;
  } kinds[] = {{"model", *model}, {"lookup table", *table}, {"corrected table", *corrected}};

  // The counts lie on both sides of 100, the size at which the failure test below sees a team take
  // over the loop.
  for (const auto& kind : kinds)
    for (const Direction& direction : kDirections)
      for (const std::size_t n : {1, 99, 100, 5000, 30000}) {
        const std::vector<double> src = variedInput(n);
        std::vector<double> expected;
        (kind.transformator.*direction.vectorForm)(src, expected);
        std::vector<double> dst(n, -1.0);
        (kind.transformator.*direction.spanForm)(src, dst);
        EXPECT_EQ(bitsOf(dst), bitsOf(expected)) << kind.name << ", " << direction.name << ", " << n;
        // The conversion now overwrites its own input, so an element has to be read before its
        // slot is written.
        std::vector<double> inPlace = src;
        (kind.transformator.*direction.spanForm)(inPlace, inPlace);
        EXPECT_EQ(bitsOf(inPlace), bitsOf(expected)) << kind.name << ", " << direction.name << ", in place, " << n;
      }
}

TEST(ConversionIntoCallerMemory, FailsAsTheVectorFormsDoAndLeavesTheDestination) {
  // With a negative c2 an index above 30 (a flight time above 10.5) has no mass.
  const auto model = quadraticModel(-0.1);
  const std::shared_ptr<const ICalibrationTransformator> table = enableLookupTableOptimization(model, 20);
  const std::shared_ptr<const ICalibrationTransformator> corrected = linearCorrectionApproximation(table, model, 0, 0);
  const std::string own = std::string("logic: ") + kComplex;
  const std::string batch = std::string("runtime: ") + kParallelFailure;
  // The third count gives every thread of the team its share.
  constexpr auto kTeamCount = static_cast<std::size_t>(4 * Functors::detail::kMinElementsPerThread);
  // With 99 elements, or with a team of one, the model's own logic_error comes through. With a
  // team of four and 100 or more elements it is replaced by the general runtime_error, so a caller
  // can't rely on one exception type.
  const struct {
    std::size_t n;
    std::uint32_t team;
    std::string expected;
  } cases[] = {{99, 4, own}, {100, 4, batch}, {kTeamCount, 4, batch}, {500, 1, own}};

  for (const ICalibrationTransformator* transformator : {model.get(), corrected.get()})
    for (const auto& c : cases) {
      const TeamSize team(c.team);
      // Index 40 is beyond the table, so the model underneath answers it.
      std::vector<double> src(c.n, 1.0);
      // Index 40 is flight time 3 + 0.25 * 40 = 13, above the limit of 10.5, while index 1 is 3.25
      // and converts well.
      src[c.n / 2] = 40.0;
      std::vector<double> vectorDst;
      EXPECT_EQ(errorOf([&] { transformator->DIndexToMass(src, vectorDst); }), c.expected) << c.n;
      // The fill value -1 would reveal a partial result: the elements before the bad one can be
      // converted, yet none of them may reach dst.
      std::vector<double> dst(c.n, -1.0);
      EXPECT_EQ(errorOf([&] { transformator->DIndexToMassInto(src, dst); }), c.expected) << c.n;
      EXPECT_EQ(dst, std::vector<double>(c.n, -1.0)) << c.n;
    }
}

}  // namespace
}  // namespace ovra::calibration
