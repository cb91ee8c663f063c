/*
 * Runs sumStripes over small in-memory frames and compares the delivered profiles with a plain
 * sum, hand-worked cells or an expected exception. A plan maps frame ids to the stripes that use
 * them, and a Stripes map holds the last frame and scan range of each stripe. The walk pulls scans
 * through the decoder of FakeFrames and calls back once a stripe's last frame has been added, so
 * the last frame has to agree with the plan. The frames and the vector of deliveries are captured
 * by reference and must outlive the call.
 */
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/diagnostics/data_errors.h"
#include "kova-spectra-reader/sum_stripes.h"
#include "stripe_test_support.h"

namespace {

using kova_spectra_test::FakeFrames;
using kova_spectra_test::Scans;
using ovra::io::algorithms::FramesToStripes;
using ovra::io::algorithms::KovaStripeAccumlator;
using ovra::io::algorithms::SpectrumCallbacks;
using ovra::io::algorithms::StripeCalibration;
using ovra::io::algorithms::Stripes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct Delivered {
  std::int64_t id;
  std::vector<std::int32_t> profile;
};

const auto kCalibration = std::make_shared<StripeCalibration>();

// The scans form the half-open range [begin, end), and the profile is due after lastFrame.
// try_emplace leaves an existing entry alone, so a second call with the same id changes nothing.
void addStripe(Stripes& stripes, std::int64_t id, std::int64_t lastFrame, std::uint32_t begin, std::uint32_t end) {
  stripes.try_emplace(id, lastFrame, begin, end, kCalibration);
}

SpectrumCallbacks collectProfiles(std::vector<Delivered>& delivered) {
  SpectrumCallbacks callbacks;
  callbacks.profile = [&delivered](std::int64_t id, std::span<const std::int32_t> profile) {
    // The span is copied because the profile's memory may serve a later stripe once the callback
    // has returned.
    delivered.push_back({id, std::vector<std::int32_t>(profile.begin(), profile.end())});
  };
  return callbacks;
}

TEST(SumStripes, SumsEachStripeOverItsFramesAndDeliversAfterTheLast) {
  FakeFrames frames;
  // The intensities are distinct powers of two, so a missing, doubled or foreign peak changes the
  // sum in a recognisable way.
  frames.set(10, {{{3, 1}, {40, 2}}, {{3, 4}}, {{7, 8}}});
  frames.set(11, {{{3, 16}}, {{5, 32}}, {{40, 64}}});
  frames.set(12, {{{9, 128}}, {{3, 256}}, {}});
  // Stripe 2 ends at frame 11; stripes 3 and 1 end at frame 12, in that order.
  const FramesToStripes plan = {{10, {1, 2}}, {11, {2}}, {12, {3, 1}}};
  Stripes stripes;
  addStripe(stripes, 1, 12, 0, 2);
  addStripe(stripes, 2, 11, 1, 3);
  addStripe(stripes, 3, 12, 0, 3);
  std::vector<Delivered> delivered;
  ovra::io::algorithms::sumStripes(plan, stripes, frames.decoder(), collectProfiles(delivered), 50);

  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0].id, 2);
  EXPECT_EQ(delivered[1].id, 3);
  EXPECT_EQ(delivered[2].id, 1);
  // The lengths follow from the largest index plus 100: stripe 2 reaches index 40 in frame 11,
  // giving 140, while stripe 3 sees at most index 9 in frame 12, giving 109.
  EXPECT_EQ(delivered[0].profile, frames.bruteForceSum({10, 11}, 1, 3, 140));
  EXPECT_EQ(delivered[1].profile, frames.bruteForceSum({12}, 0, 3, 109));
  EXPECT_EQ(delivered[2].profile, frames.bruteForceSum({10, 12}, 0, 2, 140));
  // Worked out by hand: stripe 1 holds 1 + 4 + 256 at index 3.
  EXPECT_EQ(delivered[2].profile[3], 261);
  EXPECT_TRUE(stripes.empty());
}

// The length is the larger of the sample count and the largest index plus 100. With 1000 samples,
// index 899 needs 999 cells and leaves 1000, while 901 gives 1001; without peaks the margin alone
// gives 100.
TEST(SumStripes, ProfileLengthFollowsTheSampleCountAndTheLargestIndex) {
  const struct {
    const char* what;
    std::vector<Scans> frameScans;
    std::uint64_t numSamples;
    std::size_t length;
  } cases[] = {
      {"indices well below the sample count", {{{{899, 1}}}}, 1000, 1000},
      {"an index within 100 of the sample count", {{{{901, 1}}}}, 1000, 1001},
      {"an index beyond it", {{{{2, 1}, {5000, 1}}, {{4000, 1}}}}, 1000, 5100},
      {"no peaks, fewer samples than the margin", {{{}, {}}}, 50, 100},
      // A later frame with small indices keeps what the first one added.
      {"a later frame never shortens the profile", {{{{5000, 7}}}, {{{20, 1}}}}, 1000, 5100},
      {"the largest index of any frame counts", {{{{20, 1}}}, {{{6000, 1}}}, {{{30, 1}}}}, 1000, 6100},
  };
  for (const auto& c : cases) {
    FakeFrames frames;
    FramesToStripes plan;
    std::vector<std::int64_t> ids;
    for (std::size_t f = 0; f < c.frameScans.size(); ++f) {
      const auto frameId = static_cast<std::int64_t>(f + 1);
      frames.set(frameId, c.frameScans[f]);
      plan[frameId] = {1};
      ids.push_back(frameId);
    }
    Stripes stripes;
    // The stripe applies one scan range to all its frames, so the frames of a case need the same
    // number of scans as the first.
    const auto scans = static_cast<std::uint32_t>(c.frameScans[0].size());
    addStripe(stripes, 1, ids.back(), 0, scans);
    std::vector<Delivered> delivered;
    ovra::io::algorithms::sumStripes(plan, stripes, frames.decoder(), collectProfiles(delivered), c.numSamples);
    ASSERT_EQ(delivered.size(), 1u) << c.what;
    EXPECT_EQ(delivered[0].profile.size(), c.length) << c.what;
    EXPECT_EQ(delivered[0].profile, frames.bruteForceSum(ids, 0, scans, c.length)) << c.what;
  }
}

// Frame 1 completes stripe 1 before frame 2 asks for one cell more than the limit. The error names
// frame 2, where the index occurs, although stripe 2 would run on to frame 3.
TEST(SumStripes, RefusesProfilesBeyondTwoToThe26Cells) {
  constexpr std::int32_t kTooFar = (1 << 26) - 99;  // needs 2^26 + 1 cells
  FakeFrames frames;
  frames.set(1, {{{10, 1}}});
  frames.set(2, {{{20, 1}}, {{kTooFar, 1}}});
  frames.set(3, {{{30, 1}}});
  const FramesToStripes plan = {{1, {1}}, {2, {2}}, {3, {2}}};
  Stripes stripes;
  addStripe(stripes, 1, 1, 0, 1);
  addStripe(stripes, 2, 3, 0, 2);
  std::vector<Delivered> delivered;
  EXPECT_THAT(
      [&] { ovra::io::algorithms::sumStripes(plan, stripes, frames.decoder(), collectProfiles(delivered), 1000); },
      ThrowsMessage<ovra::io::kova::CorruptFrameDataError>(
          StrEq("CorruptFrameDataError for FrameId=2: Profile spectrum longer than 2^26 cells.")));
  // What was delivered before the damaged frame stays delivered.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].id, 1);
}

// The plain sum at index 4 would be kMax + 5, so the cell has to stop at kMax instead of wrapping.
// Index 6 holds 3 + 4 = 7 and shows that other cells still add normally.
TEST(SumStripes, CellSumsSaturate) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  FakeFrames frames;
  frames.set(1, {{{4, kMax - 5}, {6, 3}}});
  frames.set(2, {{{4, 10}, {6, 4}}});
  const FramesToStripes plan = {{1, {1}}, {2, {1}}};
  Stripes stripes;
  addStripe(stripes, 1, 2, 0, 1);
  std::vector<Delivered> delivered;
  ovra::io::algorithms::sumStripes(plan, stripes, frames.decoder(), collectProfiles(delivered), 10);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].profile[4], kMax);
  EXPECT_EQ(delivered[0].profile[6], 7);
}

// The plan names stripe 4 while the map is empty. The message is compared in full, so a
// std::out_of_range with another text fails.
TEST(SumStripes, AStripeListedButUnknownFailsWithTheMapText) {
  FakeFrames frames;
  frames.set(1, {{}});
  Stripes stripes;
  std::vector<Delivered> delivered;
  EXPECT_THAT(
      [&] {
        ovra::io::algorithms::sumStripes({{1, {4}}}, stripes, frames.decoder(), collectProfiles(delivered), 10);
      },
      ThrowsMessage<std::out_of_range>(StrEq("invalid unordered_map<K, T> key")));
}

TEST(SumStripes, AFailingCallbackEndsTheWalk) {
  FakeFrames frames;
  frames.set(1, {{{1, 1}}});
  frames.set(2, {{{1, 1}}});
  Stripes stripes;
  addStripe(stripes, 1, 1, 0, 1);
  addStripe(stripes, 2, 2, 0, 1);
  SpectrumCallbacks callbacks;
  callbacks.profile = [](std::int64_t, std::span<const std::int32_t>) { throw std::runtime_error("client says no"); };
  EXPECT_THAT(
      [&] {
        ovra::io::algorithms::sumStripes({{1, {1}}, {2, {2}}}, stripes, frames.decoder(), callbacks, 10);
      },
      ThrowsMessage<std::runtime_error>(StrEq("client says no")));
  // Stripe 1 is delivered right after frame 1, so the exception leaves before frame 2 is decoded.
  EXPECT_EQ(frames.decodes, 1);
}

// A whole acquisition's precursors in one request: stripes get a profile only
// when their first frame arrives and hand it on when delivered, so this runs
// in the memory of the few stripes in progress (sized up front, the 100,000
// profiles would need 40 GB).
TEST(SumStripes, HundredThousandStripesReuseTheProfilesOfThoseInProgress) {
  // At most 200 stripes are open at once, 100 ending in a frame and 100 starting there, which
  // makes about 80 MB of profiles.
  constexpr std::int64_t kStripes = 100000;
  constexpr std::int64_t kPerFrame = 100;
  constexpr std::uint64_t kNumSamples = 100000;
  FakeFrames frames;
  FramesToStripes plan;
  Stripes stripes;
  const std::int64_t frameCount = kStripes / kPerFrame + 1;
  for (std::int64_t f = 1; f <= frameCount; ++f) {
    // The intensity is the frame number and the index encodes frame and scan. The highest index,
    // 1000 + 10010 + 99 = 11109, leaves the profile length at the sample count.
    Scans scans(kPerFrame);
    for (std::int64_t s = 0; s < kPerFrame; ++s)
      scans[static_cast<std::size_t>(s)] = {
          {static_cast<std::int32_t>(1000 + f * 10 + s), static_cast<std::int32_t>(f)}};
    frames.set(f, scans);
  }
  // Stripe id fragmented in frames f and f + 1, scan id % kPerFrame.
  for (std::int64_t id = 0; id < kStripes; ++id) {
    // Id 12345 gives first frame 124 and scan 45, so that stripe covers scans [45, 46) of frames
    // 124 and 125.
    const std::int64_t first = id / kPerFrame + 1;
    const auto scan = static_cast<std::uint32_t>(id % kPerFrame);
    addStripe(stripes, id, first + 1, scan, scan + 1);
    plan[first].push_back(id);
    plan[first + 1].push_back(id);
  }
  std::int64_t deliveredCount = 0;
  std::int64_t wrong = 0;
  SpectrumCallbacks callbacks;
  callbacks.profile = [&](std::int64_t id, std::span<const std::int32_t> profile) {
    ++deliveredCount;
    const std::int64_t first = id / kPerFrame + 1;
    const std::int64_t scan = id % kPerFrame;
    const auto cell = [&](std::int64_t frame) { return static_cast<std::size_t>(1000 + frame * 10 + scan); };
    // Its own two cells, and none of those that the stripes before it filled.
    int nonZero = 0;
    // For id 12345 the window covers cells 2230 to 2304 and should hold just 124 at 2285 and 125
    // at 2295. A reused profile that was not cleared would show leftovers of nearby frames here.
    for (std::size_t k = cell(first - 1) - static_cast<std::size_t>(scan); k < cell(first + 2); ++k)
      nonZero += profile[k] != 0;
    if (profile.size() != kNumSamples || profile[cell(first)] != first || profile[cell(first + 1)] != first + 1 ||
        nonZero != 2)
      ++wrong;
  };
  ovra::io::algorithms::sumStripes(plan, stripes, frames.decoder(), callbacks, kNumSamples);
  EXPECT_EQ(deliveredCount, kStripes);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
