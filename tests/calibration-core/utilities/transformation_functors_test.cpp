/*
 * Checks when batch and range transformations run serially and when they go to a team of threads,
 * and what each path leaves behind on failure. The path is read off the error: a serial run lets
 * the functor's own domain_error through, while the parallel one replaces it with a runtime_error
 * of fixed text. Most inputs count upwards with one element made negative, and errorOf turns the
 * outcome into a string to compare. TeamSize sets the number of threads where a result depends on
 * it.
 */
#include "calibration-core/utilities/transformation_functors.h"

#include <climits>
#include <numeric>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/team_size_fixture.h"

namespace ovra::calibration::Functors {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::TeamSize;

// Doubles a value and refuses negative ones, so tests can tell which path ran
// from the error they get.
struct Doubler {
  double massToRaw(double value) const {
    if (value < 0) throw std::domain_error("negative");
    return 2 * value;
  }
  double indexToMass(int index) const {
    if (index < 0) throw std::domain_error("negative");
    return 2.0 * index;
  }
};

const Doubler kDoubler;
const MassRawTransformFunctor<Doubler> kDouble{kDoubler};
const IndexMassTransformFunctor<Doubler> kDoubleIndex{kDoubler};
constexpr const char* kParallelFailure = "Transformation failed, most likely due to bad calibration constants.";

// Fills 0, 1, 2 and so on, then multiplies the middle element by poison: countingUp(500, -1.0)
// turns element 250 into -250. It needs n of at least 1, and of at least 2 to provoke a failure,
// since for n = 1 the middle element is 0 and -0.0 is not below zero.
std::vector<double> countingUp(std::size_t n, double poison = 1.0) {
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 0.0);
  values[n / 2] *= poison;
  return values;
}

// The prefix tells the two paths apart: domain_error is a logic_error, so neither handler can
// catch the other's exception. Exceptions of other types pass through and fail the test.
template <class F>
std::string errorOf(F call) {
  try {
    call();
  } catch (const std::domain_error& e) {
    return std::string("own: ") + e.what();
  } catch (const std::runtime_error& e) {
    return std::string("batch: ") + e.what();
  }
  return "none";
}

TEST(BatchTransformation, SizeDecidesWhichErrorACallerGets) {
  const TeamSize team(4);
  const std::string own = "own: negative";
  const std::string batch = std::string("batch: ") + kParallelFailure;
  // The largest count gives every thread of the team its share.
  constexpr auto kTeamCount = static_cast<std::size_t>(4 * detail::kMinElementsPerThread);
  // With four threads the switch lies between 99 and 100 elements, for the in-place form and the
  // one with a destination alike.
  const struct {
    std::size_t n;
    std::string expected;
  } cases[] = {{2, own}, {99, own}, {100, batch}, {kTeamCount, batch}};
  for (const auto& c : cases) {
    std::vector<double> inPlace = countingUp(c.n, -1.0);
    EXPECT_EQ(errorOf([&] { BatchTransformation(kDouble, inPlace); }), c.expected) << c.n;
    std::vector<double> dst;
    EXPECT_EQ(errorOf([&] { BatchTransformation(kDouble, countingUp(c.n, -1.0), dst); }), c.expected) << c.n;
  }
}

// Four elements run serially in place, so the results before the failing element are already
// stored, and that element and the ones after it keep their input.
TEST(BatchTransformation, SerialFailureKeepsWhatWasConverted) {
  std::vector<double> values = {1, 2, -3, 4};
  EXPECT_THROW(BatchTransformation(kDouble, values), std::domain_error);
  EXPECT_THAT(values, ElementsAre(2, 4, -3, 4));
}

TEST(BatchTransformation, OneThreadRunsSourceToDestinationSerially) {
  const TeamSize single(1);
  std::vector<double> dst;
  EXPECT_EQ(errorOf([&] { BatchTransformation(kDouble, countingUp(500, -1.0), dst); }), "own: negative");
  std::vector<double> inPlace = countingUp(500, -1.0);
  // The in-place form reports the batch error even on a team of one, so 500 elements take
  // different paths in the two forms.
  EXPECT_EQ(errorOf([&] { BatchTransformation(kDouble, inPlace); }), std::string("batch: ") + kParallelFailure);
}

TEST(BatchTransformation, ParallelResultsMatchElementByElement) {
  for (const std::size_t n : {std::size_t{100}, std::size_t{4097}, std::size_t{200000}}) {
    const std::vector<double> src = countingUp(n);
    // Starts with one element, so the call has to resize the destination.
    std::vector<double> dst = {7.0};
    BatchTransformation(kDouble, src, dst);
    std::vector<double> inPlace = src;
    BatchTransformation(kDouble, inPlace);
    ASSERT_EQ(dst.size(), n);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], 2.0 * static_cast<double>(i)) << i;
    EXPECT_EQ(inPlace, dst);
  }
}

TEST(BatchTransformation, AFailureInAnyBlockFailsTheWholeLoop) {
  // The first and last element, both sides of a block's edge, and the middle;
  // a whole number of blocks, so that the edges fall where the blocks' size
  // says.
  constexpr auto edge = static_cast<std::size_t>(detail::kElementsPerBlock);
  // The 49 blocks do not divide evenly among 2, 4 or 15 threads, and n / 2 falls inside block 24,
  // counted from 0, away from its edges.
  constexpr std::size_t n = 49 * edge;
  const std::string batch = std::string("batch: ") + kParallelFailure;
  for (const std::uint32_t size : {1u, 2u, 4u, 15u})
    for (const std::size_t poisoned : {std::size_t{0}, edge - 1, edge, n / 2, n - 1}) {
      const TeamSize team(size);
      std::vector<double> src = countingUp(n);
      src[poisoned] = -1.0;
      std::vector<double> inPlace = src;
      EXPECT_EQ(errorOf([&] { BatchTransformation(kDouble, inPlace); }), batch) << size << " " << poisoned;
      // On a team of one the source-to-destination forms run serially.
      const std::string expected = size == 1 ? "own: negative" : batch;
      std::vector<double> dst(n, 7.0);
      EXPECT_EQ(errorOf([&] { BatchTransformationInto(kDouble, src, dst); }), expected) << size << " " << poisoned;
      // The Into form writes nothing to the destination when it fails, not even the results
      // computed before the failure; the serial in-place form does keep those.
      EXPECT_EQ(dst, std::vector<double>(n, 7.0)) << size << " " << poisoned;
      EXPECT_EQ(errorOf([&] { BatchTransformationInto(kDouble, src, src); }), expected) << size << " " << poisoned;
      EXPECT_EQ(src[poisoned], -1.0);
      // Samples the last element that is not poisoned: n - 1, or n - 2 when the poison sits at n -
      // 1. Had a result been written there, it would hold twice its index.
      EXPECT_EQ(src[n - 1 - (poisoned == n - 1 ? 1 : 0)], static_cast<double>(n - 1 - (poisoned == n - 1 ? 1 : 0)));
    }
}

TEST(BatchTransformation, IntoFormGivesEveryResultForAnyCount) {
  // Counts on both sides of what a thread keeps for held results.
  const TeamSize team(4);
  for (const std::size_t n : {std::size_t{100}, detail::kKeptHeldBytes / sizeof(double),
                              detail::kKeptHeldBytes / sizeof(double) + 1, std::size_t{1} << 20}) {
    std::vector<double> values = countingUp(n);
    // Source and destination are the same vector here, so a result must not overwrite an input
    // that is still to be read.
    BatchTransformationInto(kDouble, values, values);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(values[i], 2.0 * static_cast<double>(i)) << n << " " << i;
  }
}

TEST(BatchTransformation, ABatchInsideTheLibrarysOwnLoopRunsSerially) {
  const TeamSize team(4);
  std::vector<std::string> errors(200000);
  std::vector<double> outer = countingUp(errors.size());
  BatchTransformation(
      [&](double v) {
        std::vector<double> inner = countingUp(500, -1.0);
        // Each value of outer equals its index, so every call writes its own slot of errors and
        // threads never share a string. The inner batch of 500 is above the parallel threshold,
        // yet has to run serially because it is nested.
        errors[static_cast<std::size_t>(v)] = errorOf([&] { BatchTransformation(kDouble, inner); });
        return v;
      },
      outer);
  for (const std::string& error : errors) ASSERT_EQ(error, "own: negative");
}

TEST(BatchTransformation, EmptySourceEmptiesTheDestination) {
  std::vector<double> dst = {1, 2, 3};
  BatchTransformation(kDouble, std::vector<double>{}, dst);
  EXPECT_TRUE(dst.empty());
}

TEST(BatchTransformation, InsideAParallelRegionRunsSerially) {
  std::string error;
#pragma omp parallel num_threads(2)
  {
#pragma omp single
    {
      std::vector<double> values = countingUp(1000, -1.0);
      // The exception is caught inside the region by errorOf, since OpenMP does not allow one to
      // leave it.
      error = errorOf([&] { BatchTransformation(kDouble, values); });
    }
  }
  EXPECT_EQ(error, "own: negative");
}

TEST(RangeTransformation, EightIndicesAreEnoughForTheTeam) {
  std::vector<double> dst;
  // Both ends count: -1 to 5 is 7 indices and stays serial, -1 to 6 is 8 and goes to the team.
  // Index -1 is the one that fails.
  EXPECT_EQ(errorOf([&] { RangeTransformation(kDoubleIndex, -1, 5, dst); }), "own: negative");
  EXPECT_EQ(errorOf([&] { RangeTransformation(kDoubleIndex, -1, 6, dst); }), std::string("batch: ") + kParallelFailure);
}

TEST(RangeTransformation, ComputesEveryIndexInOrder) {
  // The last range ends at INT_MAX, where an int counter stepping past the end would overflow; the
  // expected size is therefore computed in 64 bits, giving 10.
  const struct { int first, last; } cases[] = {{3, 3}, {-2, 4}, {10, 30}, {INT_MAX - 9, INT_MAX}};
  for (const auto& c : cases) {
    std::vector<double> dst = {42.0};
    RangeTransformation([](int i) { return 2.0 * i; }, c.first, c.last, dst);
    ASSERT_EQ(dst.size(), static_cast<std::size_t>(std::int64_t{c.last} - c.first + 1));
    for (std::size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(dst[i], 2.0 * (c.first + static_cast<double>(i)));
  }
}

TEST(RangeTransformation, RejectsAReversedRangeAndLeavesTheDestination) {
  // 5 to 4 is the narrowest reversed range: last - first + 1 gives 0, yet it is refused instead of
  // yielding an empty result.
  std::vector<double> dst = {1.0};
  try {
    RangeTransformation(kDoubleIndex, 5, 4, dst);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), EndsWith("last < first with last = 4 and first = 5"));
  }
  EXPECT_THAT(dst, ElementsAre(1.0));
}

}  // namespace
}  // namespace ovra::calibration::Functors
