#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "calibration-table-reader/scratch.h"
#include "support/analysis.h"

namespace ovra::test {

// A folder of its own for each test, removed before and after it.
class AnalysisFixture : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = std::filesystem::path(::testing::TempDir()) /
                                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() /
                                  (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                                   calibration_test::processTag());

  void SetUp() override { std::filesystem::remove_all(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Replaces whatever the folder held, "calibration.sqlite" included.
  void write(const kova_test::Analysis& analysis) {
    std::filesystem::remove_all(folder_);
    kova_test::writeAnalysis(folder_, analysis);
  }
  void write(const kova_test::QelAnalysis& analysis) {
    std::filesystem::remove_all(folder_);
    kova_test::writeQelAnalysis(folder_, analysis);
  }
};

}  // namespace ovra::test
