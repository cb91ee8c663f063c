#pragma once

// What the host trials need of the process they run in: its resources, a
// child process with a deadline, and a rerun of one test under another
// environment.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kova_api_test {

// Heap bytes in use (0 where the allocator does not tell, as under a sanitizer).
std::size_t heapInUse();
std::size_t openDescriptors();
std::size_t runningThreads();

// Runs `child` in a forked process and returns its exit status, or -1 when it
// did not end within the deadline (it is then killed) or did not exit normally.
int runForked(const std::function<int()>& child, std::chrono::seconds deadline);

// Runs one test of this executable in a new process with extra environment
// variables and returns its exit status, or -1 when the test did not run to its
// end there (no test of that name, or it skipped itself).
int runTestInNewProcess(const std::string& test, const std::vector<std::string>& environment);

// Set by runTestInNewProcess: the test runs as the child of another one.
bool isRerunChild();

// The scans of frame `frame` from `begin` to `end`, without normalisation.
std::vector<std::uint32_t> rawScans(std::uint64_t handle, std::int64_t frame, std::uint32_t begin, std::uint32_t end);

}  // namespace kova_api_test
