#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kovadata/kovadata.h"
#include "kovadata/qeldata.h"

namespace {

std::string lastFrameError() {
  char buffer[512];
  kova_get_last_error_string(buffer, sizeof buffer);
  return buffer;
}

TEST(LastError, ThreadWithoutFailureReadsNoError) {
  std::thread([] {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(kova_get_last_error_string(buffer, 0), 11u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(kova_get_last_error_string(buffer, 1), 11u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(kova_get_last_error_string(buffer, 4), 11u);
    EXPECT_STREQ(buffer, "<no");
  }).join();
}

TEST(LastError, InvalidUtf8PathIsReportedWithOffsetAndByte) {
  std::thread([] {
    EXPECT_EQ(kova_open_v2("abc\xff", 0, 0), 0u);
    EXPECT_EQ(lastFrameError(), "Invalid UTF-8 code unit at index 3: 0xff");
    // A path that ends inside a multi-byte sequence is invalid at its first byte;
    // the path is checked before the strategy.
    EXPECT_EQ(kova_open_v2("\xc3", 0, 9), 0u);
    EXPECT_EQ(lastFrameError(), "Invalid UTF-8 code unit at index 0: 0xc3");
  }).join();
}

TEST(LastError, FamiliesAndThreadsKeepTheirOwnText) {
  std::thread([] {
    EXPECT_EQ(kova_open("\x80", 0), 0u);
    char buffer[64];
    qel_get_last_error_string(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "<no error>");
    std::thread([] { EXPECT_EQ(lastFrameError(), "<no error>"); }).join();
    // A long text is cut to the buffer and always terminated.
    char small[16];
    EXPECT_EQ(kova_get_last_error_string(small, sizeof small), 41u);
    EXPECT_STREQ(small, "Invalid UTF-8 c");
  }).join();
}

TEST(CrossSection, MasonSchampValuesAndInverse) {
  // Worked out by hand from the relation for m/z 500.
  EXPECT_NEAR(kova_oneoverk0_to_ccs_for_mz(1.0, 1, 500), 205.7822141594265, 1e-9);
  EXPECT_NEAR(kova_oneoverk0_to_ccs_for_mz(1.0, 2, 500), 406.0689247356746, 1e-9);
  for (int charge : {-3, -1, 1, 2, 4}) {
    const double ccs = kova_oneoverk0_to_ccs_for_mz(0.85, charge, 734.2);
    EXPECT_NEAR(kova_ccs_to_oneoverk0_for_mz(ccs, charge, 734.2), 0.85, 1e-12) << charge;
  }
  EXPECT_NE(kova_oneoverk0_to_ccs_for_mz(1.0, -2, 500), kova_oneoverk0_to_ccs_for_mz(1.0, 2, 500));
  EXPECT_EQ(kova_oneoverk0_to_ccs_for_mz(1.0, 0, 500), 0.0);
  EXPECT_TRUE(std::isinf(kova_ccs_to_oneoverk0_for_mz(300, 0, 500)));
  // The lowest charge has a magnitude too, although no int32 holds it.
  const int32_t lowest = std::numeric_limits<int32_t>::min();
  const double ccs = kova_oneoverk0_to_ccs_for_mz(1.0, lowest, 500);
  EXPECT_GT(ccs, 0.0);
  EXPECT_NEAR(kova_ccs_to_oneoverk0_for_mz(ccs, lowest, 500), 1.0, 1e-12);
}

}  // namespace
