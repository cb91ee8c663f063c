/*
 * Runs QelReader on analysis folders that hold spectra instead of scans. oneSpectrum describes a
 * single frame, write stores it, and open builds the reader that the tests compare with it. The
 * last test goes through createReaderImpl with a folder of scans, where both spectrum calls have
 * to fail.
 */
#include "kova-data-reader/qel_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "kova-data-reader/reader_impl.h"

namespace ovra::io::kova {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Positions, intensities and widths are parallel lists, one entry for each of two peaks; the
// profile is independent of them. The fractions are exact in binary, so plain equality works after
// reading back.
kova_test::QelAnalysis oneSpectrum() {
  kova_test::QelAnalysis analysis;
  auto& frame = analysis.frames.emplace_back();
  frame.positions = {100.5, 200.25};
  frame.intensities = {10.0f, 20.0f};
  frame.widths = {0.5f, 0.75f};
  frame.profile = {0, 3, 9, 3, 0};
  return analysis;
}

class QelReaderTest : public test::AnalysisFixture {
 protected:
  QelReader open() { return QelReader(folder_.string(), std::nullopt); }
};

TEST_F(QelReaderTest, ReadsLineAndProfileSpectra) {
  write(oneSpectrum());
  auto reader = open();
  std::vector<double> positions;
  std::vector<float> intensities;
  std::vector<float> widths;
  reader.readLineSpectrum(1, &positions, &intensities, &widths);
  EXPECT_THAT(positions, ElementsAre(100.5, 200.25));
  EXPECT_THAT(intensities, ElementsAre(10.0f, 20.0f));
  EXPECT_THAT(widths, ElementsAre(0.5f, 0.75f));
  std::vector<double> positionsOnly;
  // A null pointer skips that output. The widths are left out of the call altogether, so a caller
  // can ask for positions alone.
  reader.readLineSpectrum(1, &positionsOnly, nullptr);
  EXPECT_THAT(positionsOnly, ElementsAre(100.5, 200.25));
  std::vector<std::uint32_t> profile;
  reader.readProfileSpectrum(1, profile);
  EXPECT_THAT(profile, ElementsAre(0u, 3u, 9u, 3u, 0u));

  EXPECT_FALSE(reader.copyInformation().isMox);
  EXPECT_EQ(reader.copyInformation().strategy, PressureCompensationStrategy::None);
  EXPECT_EQ(reader.copyInformation().approximation, std::nullopt);
}

TEST_F(QelReaderTest, RefusesUnusableSettings) {
  const struct {
    const char* key;
    const char* value;
    const char* message;
  } cases[] = {
      {"KovaCompressionType", "1", "KovaCompressionType 1 not supported."},
      {"KovaCompressionType", "2", "KovaCompressionType 2 not supported."},
      {"DigitizerNumSamples", "0", "Unreasonable digitizer timing settings in global metadata."},
  };
  for (const auto& c : cases) {
    auto analysis = oneSpectrum();
    // Changes one key and keeps the others, so the expected message can only come from this
    // setting. Types 1 and 2 are refused here.
    analysis.metadata[c.key] = c.value;
    write(analysis);
    // The constructor itself throws, hence open is called inside the lambda.
    EXPECT_THAT([&] { open(); }, ThrowsMessage<std::runtime_error>(StrEq(c.message))) << c.message;
  }
}

TEST_F(QelReaderTest, SpectraNeedTheSpectrumOnlyLayout) {
  kova_test::Analysis frames;
  frames.frames.emplace_back().scans = {{{10, 5}}};
  write(frames);
  // Creation succeeds for a folder with scans; the refusal comes only with the call for a
  // spectrum.
  auto impl = createReaderImpl(folder_.string(), std::nullopt, std::nullopt, PressureCompensationStrategy::None, true);
  std::vector<std::uint32_t> profile;
  EXPECT_THAT([&] { impl->readProfileSpectrum(1, profile); },
              ThrowsMessage<std::runtime_error>(StrEq("Invalid configuration, no spectra reader supported")));
  // Null for all three outputs is enough, as the call has to throw before it delivers anything.
  EXPECT_THAT([&] { impl->readLineSpectrum(1, nullptr, nullptr, nullptr); },
              ThrowsMessage<std::runtime_error>(StrEq("Invalid configuration, no spectra reader supported")));
}

}  // namespace
}  // namespace ovra::io::kova
