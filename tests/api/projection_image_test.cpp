#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kovadata/kovavisualization.h"
#include "projection_fixture.h"

namespace projection_test {
namespace {

using ProjectionImage = ProjectionTest;

constexpr int kFrames = 600;

// Frames at 1 .. 600 s whose one peak has the frame's number as intensity,
// with an MS1 frame on each side of the range [0.5, 600.5] and, inside it,
// MS/MS frames that a projection must leave out.
kova_test::Analysis numberedFrames() {
  kova_test::Analysis analysis = evenFrames(kFrames, [](int i) { return i; });
  for (const double time : {0.2, 601.0}) {
    kova_test::Frame outside = analysis.frames.front();
    outside.time = time;
    outside.scans[5] = {{indexOfMz(500.0), 1000000}};
    analysis.frames.push_back(outside);
  }
  for (const double time : {100.5, 300.25}) {
    kova_test::Frame msMs = analysis.frames.front();
    msMs.time = time;
    msMs.msMsType = kova_test::kDromiMsMsFrame;
    msMs.scans[5] = {{indexOfMz(500.0), 1000000}};
    analysis.frames.push_back(msMs);
  }
  std::sort(analysis.frames.begin(), analysis.frames.end(),
            [](const kova_test::Frame& a, const kova_test::Frame& b) { return a.time < b.time; });
  return analysis;
}

// With one bin across m/z or mobility, a row of a time image is the mean
// intensity of its frames divided by the bin's core indices or scans, the
// same for every row: rows relate as the frames' intensities.
TEST_F(ProjectionImage, EveryMs1FrameOfTheRangeIsAddedOnceIntoItsRow) {
  open(numberedFrames());
  run(kEverything, {kFrames, 1, kFrames, 1, 1, 1});
  const std::vector<float> rtMob = image(kova_vis_get_image_rt_mob);
  const std::vector<float> rtMz = image(kova_vis_get_image_rt_mz);
  const std::vector<float> mobMz = image(kova_vis_get_image_mob_mz);
  ASSERT_EQ(rtMob.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(rtMz.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(mobMz.size(), 1u);
  ASSERT_GT(rtMz[0], 0.0f);
  ASSERT_GT(rtMob[0], 0.0f);
  // A frame follows the range, so the rows run to the top, the last included.
  for (int row = 0; row < kFrames; ++row) {
    EXPECT_NEAR(rtMz[row] / rtMz[0], row + 1, 1e-5 * (row + 1)) << row;
    EXPECT_NEAR(rtMob[row] / rtMob[0], row + 1, 1e-5 * (row + 1)) << row;
  }
  // The one cell of the mobility x m/z image: the sum of all, divided by both
  // counts, so each frame must have been added exactly once.
  const double total = kFrames * (kFrames + 1) / 2.0;
  EXPECT_NEAR(mobMz[0] / (double{rtMz[0]} * rtMob[0]), total, total * 1e-5);

  // One point per frame at x = time - 1 and y = intensity (scale 1).
  const std::vector<kova_vis_line> lines = plot(kova_vis_get_chromatogram_line_plot, kFrames, kFrames);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFrames - 1));
  for (int k = 0; k < kFrames - 1; ++k) {
    EXPECT_EQ(lines[k].x0, k);
    EXPECT_EQ(lines[k].y0, k + 1);
    EXPECT_EQ(lines[k].x1, k + 1);
    EXPECT_EQ(lines[k].y1, k + 2);
  }
}

TEST_F(ProjectionImage, WithoutAFrameAfterTheRangeTheLastRowStaysEmpty) {
  kova_test::Analysis analysis = evenFrames(40, [](int) { return 5; });
  open(analysis);
  run({0.5, 40.5, 0.2, 3.0, 400.0, 600.0}, {40, 1, 40, 1, 1, 1});
  const std::vector<float> rtMz = image(kova_vis_get_image_rt_mz);
  ASSERT_EQ(rtMz.size(), 40u);
  for (int row = 0; row < 39; ++row) EXPECT_EQ(rtMz[row], rtMz[0]) << row;
  EXPECT_GT(rtMz[0], 0.0f);
  EXPECT_EQ(rtMz[39], 0.0f) << "the last frame bounds the rows";
}

// Decimal commas in the host's locale must not reach the frame query.
TEST_F(ProjectionImage, FrameQueryIgnoresTheHostLocale) {
  struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
  };
  open(evenFrames(40, [](int) { return 5; }));
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::string previousC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name) != nullptr) break;
  const Ranges ranges = {1500.25, 2000.75, 0.2, 3.0, 400.0, 600.0};
  const std::int64_t id = start(ranges, {40, 1, 40, 1, 1, 1});
  const std::string error = lastError();
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(id, 1) << error;
  EXPECT_EQ(kova_vis_wait_complete(handle_), 1u);

  // Frames at 1 and 40 s lie just inside [0.75, 40.25]; a query cut to
  // whole numbers would miss them.
  run({0.75, 40.25, 0.2, 3.0, 400.0, 600.0}, {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(plot(kova_vis_get_chromatogram_line_plot, 4000, 100).size(), 39u);
}

// Compounds planted at known times, m/z and scans show up in the bins that
// the layout of the copied images gives them: element (x, y) of an image of
// height h at x * h + y, with y the first axis in the export's name.
TEST_F(ProjectionImage, PlantedCompoundsAppearWhereTheyWerePlanted) {
  struct Compound {
    double apex;  // s
    double mz;
    std::uint32_t scan;
  };
  // Each m/z lies in the middle of its bin.
  const Compound compounds[] = {{20.0, 452.5, 10}, {50.0, 522.5, 70}, {75.0, 577.5, 40}};
  constexpr std::uint32_t kScans = 90;
  kova_test::Analysis analysis;
  for (int i = 1; i <= 100; ++i) {
    kova_test::Frame& frame = analysis.frames.emplace_back();
    frame.scans.resize(kScans);
    for (const Compound& c : compounds) {
      const double z = (i - c.apex) / 4.0;
      const auto intensity = static_cast<std::uint32_t>(std::lround(1000.0 * std::exp(-0.5 * z * z)));
      if (intensity > 0) frame.scans[c.scan].push_back({indexOfMz(c.mz), intensity});
    }
    for (kova_test::Scan& scan : frame.scans)
      std::sort(scan.begin(), scan.end(), [](auto& a, auto& b) { return a.index < b.index; });
  }
  open(analysis);
  // 1/K0 falls by 1/900 per scan from 1.6 at scan 0 under the default ramp.
  const Ranges ranges = {0.5, 100.5, 1.45, 1.6, 400.0, 600.0};
  constexpr std::uint32_t kRtBins = 50, kMobBins = 15, kMzBins = 40;
  run(ranges, {kRtBins, kMobBins, kRtBins, kMzBins, kMobBins, kMzBins});
  const std::vector<float> rtMz = image(kova_vis_get_image_rt_mz);
  const std::vector<float> rtMob = image(kova_vis_get_image_rt_mob);
  const std::vector<float> mobMz = image(kova_vis_get_image_mob_mz);

  const auto bin = [](std::uint32_t bins, double value, double lo, double hi) {
    return static_cast<std::uint32_t>(std::floor(bins * (value - lo) / (hi - lo)));
  };
  const auto brightest = [](const std::vector<float>& values, std::size_t first, std::size_t count,
                            std::size_t stride) {
    std::size_t best = first;
    for (std::size_t k = 0; k < count; ++k)
      if (values[first + k * stride] > values[best]) best = first + k * stride;
    return best;
  };
  for (const Compound& c : compounds) {
    SCOPED_TRACE(c.mz);
    const std::uint32_t rt = bin(kRtBins, c.apex, ranges[0], ranges[1]);
    const std::uint32_t mz = bin(kMzBins, c.mz, ranges[4], ranges[5]);
    const std::uint32_t mob = bin(kMobBins, 1.6 - c.scan / 900.0, ranges[2], ranges[3]);
    // Along the compound's m/z column the brightest cell lies at its apex and
    // its mobility, along its apex row at its m/z and mobility. The mobility
    // of a scan is known only roughly here.
    EXPECT_EQ(brightest(rtMz, mz * kRtBins, kRtBins, 1) % kRtBins, rt);
    EXPECT_EQ(brightest(rtMz, rt, kMzBins, kRtBins) / kRtBins, mz);
    EXPECT_NEAR(brightest(rtMob, rt, kMobBins, kRtBins) / kRtBins, mob, 1);
    EXPECT_NEAR(brightest(mobMz, mz * kMobBins, kMobBins, 1) % kMobBins, mob, 1);
  }
}

}  // namespace
}  // namespace projection_test
