#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "support/analysis.h"
#include "support/scratch_folder.h"

namespace ovra::test {

// A folder of its own for each test, removed before and after it.
class AnalysisFixture : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = kova_test::scratchFolder();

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
