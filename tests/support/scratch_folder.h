#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kova_test {

// A temporary folder's path of the running test's own: named after its suite,
// its name and the process, so that tests run side by side, in one run or in
// several, never share a folder.
inline std::filesystem::path scratchFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::path(::testing::TempDir()) /
         ("kova_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
}

}  // namespace kova_test
