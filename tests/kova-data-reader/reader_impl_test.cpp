/*
 * Checks that the ReaderImpl constructor refuses a null part with a message naming it. The parts
 * build on one another: the holder opens a written analysis, and the frame cache, calibration
 * provider and approximator are made from it.
 */
#include "kova-data-reader/reader_impl.h"

#include <memory>
#include <optional>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kova-data-reader/calibration_provider.h"

namespace ovra::io::kova {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

class ReaderImplTest : public test::AnalysisFixture {};

TEST_F(ReaderImplTest, RefusesEmptyPartsInOrder) {
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  write(analysis);
  auto holder = std::make_shared<DataHolder>(folder_.string(), true);
  auto frames = std::make_shared<const FrameInfoCache>(*holder);
  // The explicit return type keeps this a reference into the cache; without it the lambda would
  // return a copy.
  auto getFrameInfo = [frames](std::int64_t id) -> const detail::FrameInfo& { return frames->getFrameInfo(id); };
  auto provider = std::make_shared<const CalibrationProvider>(folder_.string(), *holder, std::nullopt,
                                                              PressureCompensationStrategy::None, getFrameInfo);
  // A unique_ptr can be handed over once, so a new approximator is built for each call that needs
  // one.
  auto approximator = [&] {
    return std::make_unique<const CalibrationApproximator>(
        holder, frames, [provider](std::int64_t id, bool reference) { return provider->getMzTrafo(id, reference); },
        std::nullopt);
  };

  // Several parts are null in the first calls, and the message names the first of them, which pins
  // the checks to argument order.
  EXPECT_THAT([&] { ReaderImpl(nullptr, nullptr, nullptr, nullptr, {}); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null DataHolder")));
  EXPECT_THAT([&] { ReaderImpl(holder, nullptr, nullptr, nullptr, {}); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null FrameInfoCache")));
  EXPECT_THAT([&] { ReaderImpl(holder, frames, nullptr, approximator(), {}); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null ICalibrationProvider")));
  EXPECT_THAT([&] { ReaderImpl(holder, frames, provider, nullptr, {}); },
              ThrowsMessage<std::invalid_argument>(StrEq("need non-null CalibrationApproximator")));
  EXPECT_NO_THROW(ReaderImpl(holder, frames, provider, approximator(), {}));
}

}  // namespace
}  // namespace ovra::io::kova
