/*
 * Tests the linear voltage ramp, a value type that maps scan numbers to voltages and back. The
 * line runs from the start voltage at scan ndelay to the end voltage at scan ndelay + ncycles and
 * continues beyond both ends. The constructor refuses invalid parameters, so a ramp that exists
 * never crosses zero and its voltage always moves towards zero.
 */
#include "kova-calibration/linear_voltage_ramp.h"

#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ovra::calibration::kova::LinearVoltageRamp;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr int kIntMax = std::numeric_limits<int>::max();

TEST(VoltageRamp, RejectsImpossibleRamps) {
  // The first case also has no cycles, yet the equal voltages are reported, which fixes the order
  // of these two checks. With kIntMax - 5 and 6 the sum is one above the largest int, so the limit
  // must be tested without adding the two as int.
  const struct {
    int ndelay, ncycles;
    double start, end;
    const char* message;
  } cases[] = {
      {0, 0, 100, 100, "Vend must be != Vstart."},
      {0, 0, 200, 100, "ncycles must be > 0."},
      {0, -5, 200, 100, "ncycles must be > 0."},
      {-1, 10, 200, 100, "ndelay must be >= 0."},
      {kIntMax - 5, 6, 200, 100, "ndelay + ncycles must not exceed 2147483647."},
      {1, kIntMax, 200, 100, "ndelay + ncycles must not exceed 2147483647."},
      {0, 100, 100, 200, "Ramp in positive mode must be decreasing."},
      {10, 100, -100, -200, "Ramp in negative mode must be increasing."},
      {0, 100, 100, -100, "Voltage ramp has zero crossing (not allowed)."},
      // A start of zero takes the negative-mode test, passes it and ends at the zero test.
      {0, 100, 0, 100, "Voltage ramp has zero crossing (not allowed)."},
      {0, 100, -100, 0, "Voltage ramp has zero crossing (not allowed)."},
  };
  for (const auto& c : cases)
    EXPECT_THAT([&] { LinearVoltageRamp(c.ndelay, c.ncycles, c.start, c.end); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)))
        << c.ndelay << " " << c.ncycles << " " << c.start << " " << c.end;
}

TEST(VoltageRamp, AcceptsTheLongestRamp) {
  // The sum is exactly the largest int, so the limit is inclusive and the addition below cannot
  // overflow.
  const LinearVoltageRamp ramp(kIntMax - 6, 6, 200, 100);
  EXPECT_EQ(ramp.ndelay() + ramp.ncycles(), kIntMax);
}

TEST(VoltageRamp, RunsFromStartToEndVoltage) {
  // The slope is (end - start) / ncycles. Scans such as -10 and 150 lie outside the ramp and are
  // extrapolated, not clamped. In the last case 420 - 20 = 400 scans at -0.25 V each take 400 V
  // down to 300 V.
  const struct {
    int ndelay, ncycles;
    double start, end;
    bool negative;
    double scan, voltage;
  } cases[] = {
      // slope -1, intercept 200
      {0, 100, 200, 100, false, 0, 200},
      {0, 100, 200, 100, false, 50, 150},
      {0, 100, 200, 100, false, 100, 100},
      {0, 100, 200, 100, false, 150, 50},
      {0, 100, 200, 100, false, -10, 210},
      // slope 1, intercept (10 * -100 - 110 * -200) / -100 = -210
      {10, 100, -200, -100, true, 10, -200},
      {10, 100, -200, -100, true, 110, -100},
      {10, 100, -200, -100, true, 0, -210},
      {10, 100, -200, -100, true, 60.5, -149.5},
      // slope -0.25, intercept 400 + 0.25 * 20 = 405
      {20, 800, 400, 200, false, 820, 200},
      {20, 800, 400, 200, false, 420, 300},
  };
  for (const auto& c : cases) {
    const LinearVoltageRamp ramp(c.ndelay, c.ncycles, c.start, c.end);
    EXPECT_EQ(ramp.isNegativePolarity(), c.negative);
    EXPECT_DOUBLE_EQ(ramp.voltageAt(c.scan), c.voltage) << c.ndelay << " " << c.scan;
    // The inverse exists because start and end voltage must differ, which keeps the slope from
    // being zero.
    EXPECT_DOUBLE_EQ(ramp.scanNumAt(c.voltage), c.scan) << c.ndelay << " " << c.voltage;
  }
}

TEST(VoltageRamp, CopiesAreIndependentValues) {
  LinearVoltageRamp ramp(0, 100, 200, 100);
  const LinearVoltageRamp copy = ramp;
  // Assignment replaces the whole ramp, polarity included, while the earlier copy keeps its
  // values.
  ramp = LinearVoltageRamp(10, 100, -200, -100);
  EXPECT_EQ(copy.ndelay(), 0);
  EXPECT_EQ(copy.vstart(), 200);
  EXPECT_EQ(copy.vend(), 100);
  EXPECT_DOUBLE_EQ(copy.voltageAt(50), 150);
  EXPECT_TRUE(ramp.isNegativePolarity());
}

TEST(VoltageRamp, PrintsItsParametersWithSixDigits) {
  // Six significant digits, not six decimals: -1234.5678 is shortened to -1234.57, while -0.000125
  // is printed in full.
  const struct {
    LinearVoltageRamp ramp;
    const char* text;
  } cases[] = {
      {{0, 100, 200, 100}, "[ LinearVoltageRamp: ndelay = 0, ncycles = 100, voltage = 200 ... 100 (pol=+) ]"},
      {{12, 345, -1234.5678, -0.000125},
       "[ LinearVoltageRamp: ndelay = 12, ncycles = 345, voltage = -1234.57 ... -0.000125 (pol=-) ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ramp.toString(), c.text);
}

}  // namespace
