// Inputs that the fuzzers of fuzz/ found to break the library, each reduced
// to the smallest analysis that shows the fault.
#include <cstdint>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis_fixture.h"
#include "host_support.h"
#include "kovadata/kovadata.h"

namespace {

using kova_api_test::AnalysisTest;
using ::testing::ElementsAre;

std::string frameError() { return kova_api_test::lastError(kova_get_last_error_string); }

using FuzzRegression = AnalysisTest;

TEST_F(FuzzRegression, EmptyScansReadFirstOnAFreshHandle) {
  // Copying the peaks of empty scans passed a null array to memcpy.
  for (int compression : {kova_test::kLzfCompression, kova_test::kZstdCompression}) {
    kova_test::Analysis analysis;
    analysis.compression = compression;
    analysis.frames.emplace_back().scans = {{}, {}, {{4, 2}}};
    kova_test::writeAnalysis(folder_, analysis);
    const std::uint64_t handle = kova_open(path().c_str(), 0);
    ASSERT_NE(handle, 0u) << frameError();
    EXPECT_THAT(kova_api_test::rawScans(handle, 1, 0, 2), ElementsAre(0, 0));
    kova_close(handle);
  }
}

}  // namespace
