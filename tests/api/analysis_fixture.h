#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/analysis.h"
#include "support/scratch_folder.h"

namespace kova_api_test {

// A fresh folder per test, removed afterwards.
class AnalysisTest : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = kova_test::scratchFolder();

  void SetUp() override { std::filesystem::remove_all(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path() const { return folder_.string(); }
};

// The calling thread's last error text of one family.
template <class Getter>
std::string lastError(Getter getter) {
  char text[1024];
  getter(text, sizeof text);
  return text;
}

}  // namespace kova_api_test
