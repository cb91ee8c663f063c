#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kovadata/kovadata.h"
#include "kovadata/qeldata.h"

namespace {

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
}

}  // namespace
