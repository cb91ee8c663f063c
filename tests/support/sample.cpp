/*
 * Generates a synthetic analysis: for each cycle one MS1 frame, followed by MS/MS frames with
 * their precursors and windows. The compounds are drawn first; each cycle then weights them by a
 * Gaussian elution profile, scatters peaks around their isotopes or fragments, and settles each
 * scan into strictly increasing indices. All random draws come from one seeded engine, so equal
 * parameters repeat the result with the same standard library, while adding or reordering a draw
 * changes those after it.
 */
#include "support/sample.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kova_test {
namespace {

constexpr double kIsotopeSpacing = 1.00336;
constexpr int kIsotopes = 4;
constexpr double kClusterWidthBins = 2.0;
constexpr double kMobilityWidthScans = 6.0;
constexpr double kFragmentsPerPrecursor = 12;
constexpr double kReferenceT1 = 25.0;
constexpr double kReferenceT2 = 30.0;
constexpr double kReferencePressure = 2.5;

struct Compound {
  double mz = 0;
  int charge = 1;
  double apexCycle = 0;
  double elutionWidth = 0;  // in cycles
  double mobilityScan = 0;
  double abundance = 0;
};

// One object serves one run(): the compounds and both id counters carry over, so a second call
// would add to them.
class Generator {
 public:
  explicit Generator(const SampleParameters& p) : p_(p), random_(p.seed) {}

  Analysis run() {
    Analysis analysis;
    analysis.schemaMajor = p_.schemaMajor;
    analysis.schemaMinor = p_.schemaMinor;
    analysis.compression = p_.compression;
    analysis.zstdLevel = p_.zstdLevel;
    analysis.digitizerNumSamples = p_.digitizerNumSamples;
    analysis.mzCalibrations = {calibration()};
    // Needs a new Analysis to hold a mobility calibration already, since front() on an empty
    // vector is undefined.
    analysis.mobilityCalibrations.front().c[1] = p_.numScans;
    makeCompounds();
    for (std::uint32_t cycle = 0; cycle < p_.cycles; ++cycle) addCycle(analysis, cycle);
    return analysis;
  }

  MzCalibration calibration() const {
    MzCalibration c;
    c.dC1 = 1.5;
    c.dC2 = -0.8;
    return c;
  }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  double normal(double mean, double sigma) { return std::normal_distribution<double>(mean, sigma)(random_); }
  // Log-normal around intensityMedian. The limits keep the value at 1 or more and below the 2^31
  // that the run-length stream allows.
  std::uint32_t intensity() {
    const double v = std::exp(normal(std::log(p_.intensityMedian), p_.intensitySigma));
    return static_cast<std::uint32_t>(std::max(1.0, std::min(v, 1e9)));
  }

  void makeCompounds() {
    for (std::uint32_t i = 0; i < p_.compounds; ++i) {
      Compound c;
      c.mz = uniform(200.0, 1500.0);
      // The draw from [0, 3) is truncated, which gives charges 1, 2 and 3.
      c.charge = 1 + static_cast<int>(uniform(0.0, 3.0));
      c.apexCycle = uniform(0.0, p_.cycles);
      // The floor of one cycle keeps presence from dividing by a width near zero in short samples.
      c.elutionWidth = std::max(1.0, uniform(0.02, 0.08) * p_.cycles);
      c.mobilityScan = uniform(0.1, 0.9) * p_.numScans;
      c.abundance = std::exp(normal(0.0, 1.0));
      compounds_.push_back(c);
    }
  }

  double presence(const Compound& c, double cycle) const {
    const double z = (cycle - c.apexCycle) / c.elutionWidth;
    return c.abundance * std::exp(-0.5 * z * z);
  }

  // Clamps before the cast, because converting a negative double to an unsigned type is undefined.
  std::uint32_t clampIndex(double index) const {
    return static_cast<std::uint32_t>(std::clamp(index, 0.0, p_.digitizerNumSamples - 1.0));
  }
  std::uint32_t clampScan(double scan) const {
    return static_cast<std::uint32_t>(std::clamp(scan, 0.0, p_.numScans - 1.0));
  }

  // Spreads `count` peaks: uniform noise and narrow clusters around `centres`
  // (m/z, scan, weight), within the scans [scanBegin, scanEnd).
  void scatter(std::vector<Scan>& scans, std::uint32_t count, const std::vector<std::array<double, 3>>& centres,
               std::uint32_t scanBegin, std::uint32_t scanEnd) {
    const MzCalibration cal = calibration();
    // The noise share is rounded down and the clusters take the rest, so the two loops add exactly
    // count peaks. Without centres only the noise share is added.
    const auto noise = static_cast<std::uint32_t>(count * p_.noiseFraction);
    for (std::uint32_t i = 0; i < noise; ++i)
      scans[clampScan(uniform(scanBegin, scanEnd))].push_back(
          {clampIndex(uniform(0.0, p_.digitizerNumSamples)), intensity()});
    std::vector<double> weights;
    for (const auto& c : centres) weights.push_back(c[2]);
    if (weights.empty()) return;
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    for (std::uint32_t i = noise; i < count; ++i) {
      const auto& c = centres[pick(random_)];
      // scanEnd is exclusive, so the scan is held at scanEnd - 1 at most and stays inside the
      // isolation range.
      const double scan = std::clamp(normal(c[1], kMobilityWidthScans), double(scanBegin), scanEnd - 1.0);
      scans[clampScan(scan)].push_back(
          {clampIndex(normal(sampleIndexOfMz(cal, c[0]), kClusterWidthBins)), intensity()});
    }
  }

  // Sorts each scan and moves colliding peaks to the next free index, so the
  // frame keeps exactly the number of peaks asked for.
  void settle(std::vector<Scan>& scans) const {
    // The forward pass pushes collisions up, possibly beyond the last index; the backward pass
    // pulls them down again. With last = 9, indices 8, 9, 9 become 8, 9, 10 and then 7, 8, 9. A
    // scan must not hold more peaks than there are indices.
    const std::uint32_t last = p_.digitizerNumSamples - 1;
    for (Scan& scan : scans) {
      std::sort(scan.begin(), scan.end(), [](const Peak& a, const Peak& b) { return a.index < b.index; });
      for (std::size_t i = 1; i < scan.size(); ++i)
        if (scan[i].index <= scan[i - 1].index) scan[i].index = scan[i - 1].index + 1;
      for (std::size_t i = scan.size(); i-- > 0;) {
        const std::uint32_t limit = i + 1 < scan.size() ? scan[i + 1].index - 1 : last;
        scan[i].index = std::min(scan[i].index, limit);
      }
    }
  }

  // The drift depends on the cycle alone, so the frames of one cycle share temperatures and
  // pressure.
  Frame frameAt(std::int64_t id, double time, std::uint32_t cycle) {
    Frame f;
    f.id = id;
    f.time = time;
    f.scans.resize(p_.numScans);
    f.t1 = kReferenceT1 + 0.4 * std::sin(cycle / 9.0) + 0.002 * cycle;
    f.t2 = kReferenceT2 + 0.3 * std::cos(cycle / 7.0);
    f.pressure = kReferencePressure + 0.01 * std::sin(cycle / 11.0);
    return f;
  }

  std::vector<std::size_t> abundantCompounds(double cycle) const {
    std::vector<std::size_t> order(compounds_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return presence(compounds_[a], cycle) > presence(compounds_[b], cycle);
    });
    return order;
  }

  void addCycle(Analysis& analysis, std::uint32_t cycle) {
    const std::int64_t parentId = nextFrameId_++;
    const double start = cycle * p_.cycleSeconds + 0.1;
    Frame ms1 = frameAt(parentId, start, cycle);
    std::vector<std::array<double, 3>> centres;
    // Isotopes lie kIsotopeSpacing / charge apart, about 0.502 for charge 2, each with 0.55 of the
    // weight before it. The added 1e-9 keeps the weights from summing to zero when no compound
    // elutes near this cycle.
    for (const Compound& c : compounds_)
      for (int k = 0; k < kIsotopes; ++k)
        centres.push_back({c.mz + k * kIsotopeSpacing / c.charge, c.mobilityScan + 0.05 * cycle,
                           presence(c, cycle) * std::pow(0.55, k) + 1e-9});
    scatter(ms1.scans, p_.ms1Peaks, centres, 0, p_.numScans);
    settle(ms1.scans);
    analysis.frames.push_back(std::move(ms1));
    addMsMsFrames(analysis, cycle, parentId, start);
  }

  void addMsMsFrames(Analysis& analysis, std::uint32_t cycle, std::int64_t parentId, double start) {
    // Also keeps the division by precursorsPerFrame below from having a zero divisor.
    if (p_.msMsFramesPerCycle == 0 || p_.precursorsPerFrame == 0) return;
    const auto chosen = abundantCompounds(cycle);
    const std::uint32_t slot = p_.numScans / p_.precursorsPerFrame;
    const std::uint32_t width = std::min(p_.precursorScans, slot);
    std::vector<std::int64_t> group;
    std::vector<std::uint32_t> begins;
    for (std::uint32_t j = 0; j < p_.msMsFramesPerCycle; ++j) {
      // A new group of precursors starts every framesPerPrecursor frames; the frames between reuse
      // the group and its scan ranges.
      if (j % p_.framesPerPrecursor == 0) {
        group.clear();
        begins.clear();
        for (std::uint32_t k = 0; k < p_.precursorsPerFrame; ++k) {
          // The groups walk down the abundance order. The remainder wraps to the start when there
          // are more places than compounds, and a repeated compound gets a new precursor id.
          const Compound& c =
              compounds_[chosen[(j / p_.framesPerPrecursor * p_.precursorsPerFrame + k) % chosen.size()]];
          const std::int64_t id = nextPrecursorId_++;
          // One scan range per slot keeps the ranges of a frame apart, as the isolation requires.
          const std::uint32_t begin = k * slot + (slot - width) / 2;
          analysis.precursors.push_back({id, parentId, c.mz, c.mz + 0.5 / c.charge, c.mz, c.charge, begin + width / 2.0,
                                         1000.0 * presence(c, cycle) + 1.0});
          group.push_back(id);
          begins.push_back(begin);
        }
      }
      // Dividing by the frame count plus one spaces the frames evenly between two MS1 frames:
      // eight frames fall at 1/9 to 8/9 of a cycle.
      Frame f = frameAt(nextFrameId_++, start + (j + 1) * p_.cycleSeconds / (p_.msMsFramesPerCycle + 1), cycle);
      f.msMsType = kDromiMsMsFrame;
      for (std::size_t k = 0; k < group.size(); ++k) {
        // The current group is still the tail of analysis.precursors, since nothing is appended
        // there until the next group starts.
        const Precursor& precursor = analysis.precursors[analysis.precursors.size() - group.size() + k];
        std::vector<std::array<double, 3>> fragments;
        for (int n = 1; n <= kFragmentsPerPrecursor; ++n)
          fragments.push_back(
              {precursor.largestPeakMz * n / (kFragmentsPerPrecursor + 1), begins[k] + width / 2.0, 1.0});
        scatter(f.scans, p_.peaksPerPrecursor, fragments, begins[k], begins[k] + width);
        analysis.msMsWindows.push_back(
            {f.id, group[k], begins[k], begins[k] + width, precursor.largestPeakMz, 2.0, 30.0});
      }
      settle(f.scans);
      analysis.frames.push_back(std::move(f));
    }
  }

  SampleParameters p_;
  std::mt19937_64 random_;
  std::vector<Compound> compounds_;
  std::int64_t nextFrameId_ = 1;
  std::int64_t nextPrecursorId_ = 1;
};

}  // namespace

// Expects c1 and the timebase to be nonzero. With c0 = 300, c1 = 390625, c2 = 0.0005, delay 10000
// and timebase 0.2, m/z 400 gives t = 300 + 32000 + 0.2 = 32300.2 and index 22300.2 / 0.2 =
// 111501.
double sampleIndexOfMz(const MzCalibration& c, double mz) {
  // Flight time t = c0 + sqrt(1e12 / c1 * m) + c2 * m, sampled from the digitizer delay in timebase steps.
  const double time = c.c[0] + std::sqrt(1e12 / c.c[1] * mz) + c.c[2] * mz;
  return (time - c.digitizerDelay) / c.digitizerTimebase;
}

Analysis makeSample(const SampleParameters& parameters) { return Generator(parameters).run(); }

}  // namespace kova_test
