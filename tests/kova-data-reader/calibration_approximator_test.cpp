/*
 * Checks when CalibrationApproximator replaces a frame's mass calibration by a lookup table and
 * when it hands on the frame's own. The fixture passes in a callback in place of a calibration
 * provider; it builds a calibration from calibrations_ and notes the request in calls_ and the
 * object in returned_. With approximation on, the approximator asks for the frame's calibration
 * first and then, once for each polarity, for that of the first frame with that polarity. Tests
 * tell the two outcomes apart by comparing the result's address with the noted one.
 */
#include "kova-data-reader/calibration_approximator.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_quadratic.h"

namespace ovra::io::kova {
namespace {

using ovra::calibration::ICalibrationTransformator;
using ovra::calibration::Transformation::CalibrationTransformatorTOFQuadratic;
using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kMaxError = 1e-6;

// The defaults describe the common calibration; a test changes one coefficient to move a frame
// away from it.
struct Tof {
  double c0 = 300.0;
  double c1 = 390625.0;
  double c2 = 5e-4;
};

std::unique_ptr<ICalibrationTransformator> makeTof(const Tof& c) {
  return std::make_unique<CalibrationTransformatorTOFQuadratic>(
      ovra::calibration::Constants::makeSharedFunctionalTOF1Constants(c.c0, c.c1, c.c2),
      ovra::calibration::Constants::makeSharedPhysicalTOFConstants(10000.0, 0.2));
}

// Frames with the given polarities; the approximator reads nothing else of
// the analysis.
kova_test::Analysis framesOf(const std::vector<const char*>& polarities) {
  kova_test::Analysis analysis;
  for (const char* polarity : polarities) {
    auto& frame = analysis.frames.emplace_back();
    frame.polarity = polarity;
    frame.scans = {{{10, 5}}};
  }
  return analysis;
}

class CalibrationApproximatorTest : public test::AnalysisFixture {
 protected:
  // Frame calibrations as the provider would give them; every call is noted.
  std::map<std::int64_t, Tof> calibrations_;
  // Frame id and reference flag of each request, in order. Entry n belongs to entry n of
  // returned_.
  std::vector<std::pair<std::int64_t, bool>> calls_;
  // Addresses for comparison only. The objects belong to whoever received them and may be gone
  // already, so they must not be dereferenced.
  std::vector<const ICalibrationTransformator*> returned_;
  std::shared_ptr<DataHolder> holder_;
  std::shared_ptr<const FrameInfoCache> frames_;

  CalibrationApproximator open(const kova_test::Analysis& analysis,
                               std::optional<FastIndexToMzApproximation> approximation) {
    // The analysis has to be on disk before the holder opens it, and the frame cache needs the
    // open holder.
    write(analysis);
    holder_ = std::make_shared<DataHolder>(folder_.string(), true);
    frames_ = std::make_shared<const FrameInfoCache>(*holder_);
    return CalibrationApproximator(
        holder_, frames_,
        [this](std::int64_t frameId, bool useReference) {
          calls_.emplace_back(frameId, useReference);
          // A frame without an entry gets the default Tof, because operator[] inserts one. The
          // callback uses the fixture through this, so the approximator must not outlive the test.
          auto trafo = makeTof(calibrations_[frameId]);
          returned_.push_back(trafo.get());
          return trafo;
        },
        approximation);
  }
};

// Each call leaves out exactly one part, so the message shows which check refused it.
TEST_F(CalibrationApproximatorTest, RefusesEmptyParts) {
  write(framesOf({"+"}));
  auto holder = std::make_shared<DataHolder>(folder_.string(), true);
  auto frames = std::make_shared<const FrameInfoCache>(*holder);
  auto get = [](std::int64_t, bool) { return makeTof({}); };
  EXPECT_THAT([&] { CalibrationApproximator(nullptr, frames, get, std::nullopt); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null DataHolder")));
  EXPECT_THAT([&] { CalibrationApproximator(holder, nullptr, get, std::nullopt); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null FrameInfoCache")));
  EXPECT_THAT([&] { CalibrationApproximator(holder, frames, nullptr, std::nullopt); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null GetUnapproximatedMzTrafo")));
}

TEST_F(CalibrationApproximatorTest, WithoutApproximationHandsOnTheProvidersCalibration) {
  // Neither polarity text is "+" or "-", so any set-up query would fail; frame
  // 7 does not exist, so any frame lookup would fail.
  const auto approximator = open(framesOf({"x"}), std::nullopt);
  calibrations_[7] = Tof{.c2 = 1e-3};
  const auto trafo = approximator.getMzTrafo(7, true);
  EXPECT_THAT(calls_, ElementsAre(Pair(7, true)));
  // The very object from the callback comes back, neither copied nor wrapped, and the reference
  // flag was passed on as true.
  EXPECT_EQ(trafo.get(), returned_[0]);
}

TEST_F(CalibrationApproximatorTest, ApproximatesFramesCloseToTheFirstFrameOfTheirPolarity) {
  // Frames 1, 3 and 4 are negative, 2 and 5 positive. Frames 1 and 2 have no entry in
  // calibrations_ and so serve as bases with the default coefficients.
  const auto approximator = open(framesOf({"-", "+", "-", "-", "+"}), FastIndexToMzApproximation{kMaxError});
  calibrations_[3] = Tof{.c0 = 300.5};  // a shifted index scale: a linear correction reproduces it
  calibrations_[4] = Tof{.c2 = 5e-2};   // another curvature: no linear correction does
  calibrations_[5] = Tof{.c1 = 390626.0};

  const auto close = approximator.getMzTrafo(3, false);
  const auto far = approximator.getMzTrafo(4, false);
  const auto positive = approximator.getMzTrafo(5, false);
  // The negative base is frame 1, built once; the positive one frame 2.
  EXPECT_THAT(calls_, ElementsAre(Pair(3, false), Pair(1, false), Pair(4, false), Pair(5, false), Pair(2, false)));

  // By the order of calls_, returned_[0] is frame 3, returned_[2] frame 4 and returned_[3] frame
  // 5.
  EXPECT_NE(close.get(), returned_[0]) << "a lookup table, not the frame's own model";
  const auto ownClose = makeTof(calibrations_[3]);
  for (const double index : {0.0, 1234.5, 200000.25, 399999.0})
    EXPECT_NEAR(close->DIndexToMass(index), ownClose->DIndexToMass(index), kMaxError) << index;
  // No correction brings frame 4 within kMaxError, so it keeps its own calibration although the
  // negative base was already there.
  EXPECT_EQ(far.get(), returned_[2]);
  EXPECT_NE(positive.get(), returned_[3]);
}

TEST_F(CalibrationApproximatorTest, KeepsFrameCalibrationsWhenTheTableWouldBeHuge) {
  auto analysis = framesOf({"+", "+"});
  // 67108865 samples, one more than 2^26. The frame's own calibration is then used even though it
  // equals the base exactly.
  analysis.digitizerNumSamples = (1u << 26) + 1;
  const auto approximator = open(analysis, FastIndexToMzApproximation{kMaxError});
  const auto trafo = approximator.getMzTrafo(2, false);
  EXPECT_EQ(trafo.get(), returned_[0]);
  // The base is still asked for, so the size does not stop the set-up before that request.
  EXPECT_THAT(calls_, ElementsAre(Pair(2, false), Pair(1, false)));
}

TEST_F(CalibrationApproximatorTest, FailedSetUpIsTriedAgain) {
  // Frame 1 has the polarity "x", which is not "-" and so counts as positive. The set-up then
  // looks for a first frame with "+" and finds none.
  const auto missing = open(framesOf({"x", "-"}), FastIndexToMzApproximation{kMaxError});
  const char* query = "Query result unexpectedly empty: SELECT Id FROM Frames WHERE Polarity = '+' ORDER BY Id LIMIT 1";
  EXPECT_THAT([&] { missing.getMzTrafo(1, false); }, ThrowsMessage<std::runtime_error>(StrEq(query)));

  // Opening succeeds with a negative maximum; it is refused only when a calibration is first
  // requested.
  const auto negativeError = open(framesOf({"+"}), FastIndexToMzApproximation{-1.0});
  calls_.clear();
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THAT([&] { negativeError.getMzTrafo(1, false); },
                ThrowsMessage<std::invalid_argument>(StrEq("max_mz_abserr must be >= 0")));
  // Each attempt asks for frame 1 twice, once as the requested frame and once as the base of its
  // polarity. A remembered failure or a kept base would shorten the second round.
  EXPECT_THAT(calls_, ElementsAre(Pair(1, false), Pair(1, false), Pair(1, false), Pair(1, false)));
}

TEST_F(CalibrationApproximatorTest, WithoutMaximumEveryFrameGetsTheTable) {
  const auto approximator = open(framesOf({"+", "+"}), FastIndexToMzApproximation{std::nullopt});
  // The same curvature that was too far off for kMaxError gets the table here, since no maximum is
  // there to compare with.
  calibrations_[2] = Tof{.c2 = 5e-2};
  const auto trafo = approximator.getMzTrafo(2, false);
  EXPECT_NE(trafo.get(), returned_[0]);
}

}  // namespace
}  // namespace ovra::io::kova
