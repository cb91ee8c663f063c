/*
 * Checks the transformator that replaces index-to-mass evaluation by linear interpolation in a
 * precomputed table and leaves the rest to the calibration it decorates.
 * enableLookupTableOptimization builds the table from a base, and indices outside it go back to
 * that base. Because the base is a square law, an interpolated value differs visibly from an exact
 * one, which shows who answered. CountedText adds a base whose text can fail and is counted, to
 * pin down when the decorator asks for it, also from several threads and through copies.
 */
#include "calibration-core/transformation/fast_index_to_mz/lookup_table_optimization.h"

#include <atomic>
#include <cmath>
#include <latch>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>

#include "calibration-core/transformation/throwing_setters.h"
#include "square_law_model.h"

namespace ovra::calibration {
namespace {

using test_support::SquareLawModel;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using Transformation::Interpolator;
using Transformation::LookupTableOptimizedTransformator;

// Interpolation and base disagree between whole indices: at 2.5 the table gives 6.5 and this model
// 6.25.
std::shared_ptr<const ICalibrationTransformator> squareLaw() { return std::make_shared<SquareLawModel>(); }

// The square law, whose text fails for its first requests and counts every
// request; copies share the count.
class CountedText : public Transformation::ConstDecorator,
                    public Transformation::ConstMethodsForwarder,
                    public Transformation::SerializationForwarder,
                    public Transformation::ThrowingSetters {
 public:
  // Held through a shared_ptr because atomics cannot be copied: as a direct member it would make
  // CountedText non-copyable and break Clone. Atomic counters also let threads ask for the text at
  // the same time.
  struct Requests {
    explicit Requests(int failures) : failuresLeft(failures) {}
    std::atomic<int> failuresLeft;
    std::atomic<int> count = 0;
  };

  explicit CountedText(int failures) : ConstDecorator(squareLaw()), requests_(std::make_shared<Requests>(failures)) {}
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<CountedText>(*this); }
  bool Equals(const ICalibrationTransformator&) const override { return false; }
  std::string ToString() const override {
    ++requests_->count;
    // fetch_sub returns the value before the subtraction. Starting from 2, the calls see 2, 1 and
    // 0, so two throw and the third returns the text; later calls see negative numbers and succeed
    // as well.
    if (requests_->failuresLeft.fetch_sub(1) > 0) throw std::runtime_error("no text yet");
    return "CountedText";
  }
  // Counts failed requests too, since ToString increments before it decides whether to throw.
  int requests() const { return requests_->count; }

 private:
  std::shared_ptr<Requests> requests_;
};

// Table of index^2 for the indices 0 to 4.
TEST(LookupTable, InterpolatesInsideTheTableAndAsksTheBaseOutside) {
  // Five points cover the half-open interval from 0 to 4. At 3.25 the table gives 0.75 * 9 + 0.25
  // * 16 = 10.75, where the base would give 10.5625.
  const auto table = enableLookupTableOptimization(squareLaw(), 5);
  const struct {
    double index;
    double mass;
  } cases[] = {
      {0.0, 0.0},    {1.0, 1.0},   {2.5, 6.5}, {3.25, 0.75 * 9 + 0.25 * 16},
      {4.0, 16.0},                  // the last index is outside the half-open table: the base's 16
      {-0.5, -0.25}, {6.5, 42.25},  // the base's own signed square
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(table->DIndexToMass(c.index), c.mass) << c.index;
  // NaN must come out as NaN and must not be turned into a table position.
  EXPECT_TRUE(std::isnan(table->DIndexToMass(std::nan(""))));

  std::vector<double> batch(1000, 2.5);
  // One index beyond the table at the end of a long batch shows that the choice between table and
  // base is made per element: 4.5 gives the exact 20.25.
  batch[999] = 4.5;
  table->DIndexToMass(batch);
  EXPECT_EQ(batch[0], 6.5);
  EXPECT_EQ(batch[999], 20.25);
  std::vector<double> out;
  // The same mix in the two-vector form: 0.5 is interpolated between 0 and 1, while 5.0 is the
  // base's 25.
  table->DIndexToMass(std::vector<double>{0.5, 5.0}, out);
  EXPECT_THAT(out, ::testing::ElementsAre(0.5, 25.0));
}

TEST(LookupTable, OnePointTableHandsEveryFractionalIndexToTheBase) {
  // Interpolation needs a right-hand neighbour, and a single point has none. The result at 0.5 is
  // therefore the exact 0.25.
  const auto table = enableLookupTableOptimization(squareLaw(), 1);
  EXPECT_EQ(table->DIndexToMass(0.5), 0.25);
  std::vector<double> masses;
  table->IndexToMass(0, 0, masses);
  EXPECT_THAT(masses, ::testing::ElementsAre(0.0));
}

TEST(LookupTable, RangeJoinsBaseValuesAndTable) {
  const auto table = enableLookupTableOptimization(squareLaw(), 5);
  // The leftover 123 must vanish, as the range form replaces the content of its output vector.
  std::vector<double> masses{123.0};
  // Both ends are inclusive. The values for -3 to -1 and 5 to 7 lie outside the table, those for 0
  // to 4 inside, and the joined result must have neither a gap nor a repeated value at the seams.
  table->IndexToMass(-3, 7, masses);
  EXPECT_THAT(masses, ::testing::ElementsAre(-9, -4, -1, 0, 1, 4, 9, 16, 25, 36, 49));
  // A range wholly above the table, and then one wholly below it, must take nothing from the
  // table.
  table->IndexToMass(6, 8, masses);
  EXPECT_THAT(masses, ::testing::ElementsAre(36, 49, 64));
  table->IndexToMass(-2, -1, masses);
  EXPECT_THAT(masses, ::testing::ElementsAre(-4, -1));

  EXPECT_THAT([&] { table->IndexToMass(5, 4, masses); },
              ThrowsMessage<std::invalid_argument>(StrEq("Expect 'last' >= 'first'.")));
  // From 0 to the largest int, both included, there are 2147483648 values, one more than an int
  // can count.
  EXPECT_THAT([&] { table->IndexToMass(0, std::numeric_limits<int>::max(), masses); },
              ThrowsMessage<std::invalid_argument>(StrEq("index 'last' is too large.")));
}

TEST(LookupTable, RejectsImpossibleTables) {
  EXPECT_THAT([] { enableLookupTableOptimization(squareLaw(), 0); },
              ThrowsMessage<std::invalid_argument>(StrEq("num_index_points needs to be > 0.")));
  // The value is 2^31 + 1, so neither the point count nor the last index, 2147483648, fits an int;
  // the checked conversion throws instead of wrapping.
  EXPECT_THROW(enableLookupTableOptimization(squareLaw(), 2147483649ull), boost::numeric::positive_overflow);
  EXPECT_THAT([] { enableLookupTableOptimization(nullptr, 3); },
              ThrowsMessage<std::invalid_argument>(StrEq("Decorator needs non-null decoratee.")));
  // Called directly, makeLut reports a missing base with its own message, which differs from the
  // decorator's message above.
  EXPECT_THAT([] { Interpolator::makeLut(nullptr, 3); },
              ThrowsMessage<std::invalid_argument>(StrEq("Need non-null base transformator to generate LUT for.")));
}

TEST(LookupTable, IsTheBaseInEverythingElse) {
  const auto base = squareLaw();
  const auto table = enableLookupTableOptimization(base, 5);
  // The inverse is the base's exact square root. Going from 2.5 to a mass and back is thus not an
  // identity: the table gives 6.5, while 2.5 belongs to 6.25.
  EXPECT_EQ(table->MassToDIndex(6.25), 2.5);
  EXPECT_EQ(table->IndexToMass(3), 9.0);
  EXPECT_EQ(table->GetTransformatorStrategy(), base->GetTransformatorStrategy());
  EXPECT_EQ(table->monotonicMassRange(10), std::make_pair(9.0, 11.0));
  EXPECT_THAT([&] { table->usableMassRange(10, 1); }, ThrowsMessage<std::runtime_error>(HasSubstr("usableMassRange")));
  EXPECT_EQ(table->ToString(), "LookupTableOptimizedTransformator[ SquareLawModel(0.000000, 1.000000) ]");

  const auto& text = dynamic_cast<const ICalibrationSerializationTransformators&>(*table);
  std::string out;
  text.SerializeToString(out);
  EXPECT_EQ(out, "text of SquareLawModel(0.000000, 1.000000)");
  std::vector<unsigned char> blob;
  // The single byte 42 is the marker that SquareLawModel appends, so the block was written once
  // and by the base.
  text.SerializeToBlob(blob);
  EXPECT_THAT(blob, ::testing::ElementsAre(42));

  EXPECT_THAT([&] { table->Equals(*base); }, ThrowsMessage<std::logic_error>(StrEq("Equals is not implemented.")));
  EXPECT_THAT([&] { table->IndexWidthToMass(1, 1); },
              ThrowsMessage<std::logic_error>(StrEq("IndexWidthToMass is not implemented.")));
  // Setters throw, because a changed calibration would no longer agree with the masses already
  // stored in the table.
  EXPECT_THAT([&] { table->SetIndexOffset(1); },
              ThrowsMessage<std::logic_error>(StrEq("This transformator is not mutable.")));
}

TEST(LookupTable, MakesItsTextOnTheFirstRequestAndKeepsIt) {
  const auto base = std::make_shared<CountedText>(2);
  // The table is built although the base has no text yet.
  const auto table = enableLookupTableOptimization(base, 5);
  // Building the table must not ask for the text, or a base that cannot describe itself yet could
  // not be tabulated.
  EXPECT_EQ(base->requests(), 0);
  EXPECT_EQ(table->DIndexToMass(2.5), 6.5);
  // A failed request keeps nothing: the next one asks the base again.
  EXPECT_THAT([&] { table->ToString(); }, ThrowsMessage<std::runtime_error>(StrEq("no text yet")));
  EXPECT_THAT([&] { table->ToString(); }, ThrowsMessage<std::runtime_error>(StrEq("no text yet")));
  EXPECT_EQ(base->requests(), 2);
  const std::string expected = "LookupTableOptimizedTransformator[ CountedText ]";
  EXPECT_EQ(table->ToString(), expected);
  EXPECT_EQ(table->ToString(), expected);
  // The clone is made after the text was stored and must bring it along, without another request
  // to the base.
  EXPECT_EQ(cloneAs<ICalibrationTransformator>(*table)->ToString(), expected);
  // Two failed requests and one successful one; the second ToString and the clone added none.
  EXPECT_EQ(base->requests(), 3);
}

TEST(LookupTable, ThreadsAskingForTheTextAtOnceGetOneText) {
  const auto base = std::make_shared<CountedText>(0);
  const auto table = enableLookupTableOptimization(base, 5);
  constexpr int kThreads = 8;
  std::vector<std::string> texts(kThreads);
  // Holds the threads back until all eight have arrived, so that their first requests overlap as
  // far as possible.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      texts[t] = table->ToString();
    });
  // Joining first makes the threads' writes visible and complete before the texts are read.
  for (auto& thread : threads) thread.join();
  for (const auto& text : texts) EXPECT_EQ(text, "LookupTableOptimizedTransformator[ CountedText ]");
  // Eight simultaneous callers must cause one request, not one per thread.
  EXPECT_EQ(base->requests(), 1);
}

TEST(LookupTable, CopiesShareTheTable) {
  const auto table = enableLookupTableOptimization(squareLaw(), 5);
  const auto& original = dynamic_cast<const LookupTableOptimizedTransformator&>(*table);
  const auto copy = cloneAs<ICalibrationTransformator>(*table);
  const auto& cloned = dynamic_cast<const LookupTableOptimizedTransformator&>(*copy);
  // Comparing addresses, not contents, proves that the clone refers to the same table and did not
  // build or copy a second one.
  EXPECT_EQ(&original.GetInterpolator().table(), &cloned.GetInterpolator().table());
  EXPECT_EQ(copy->DIndexToMass(2.5), 6.5);
}

}  // namespace
}  // namespace ovra::calibration
