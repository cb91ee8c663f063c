#pragma once

// What the host trials need of the process they run in: its resources, a
// child process with a deadline, a rerun of one test under another
// environment, and threads that keep the library busy.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kova_api_test {

// Heap bytes in use (0 where the allocator does not tell, as under a sanitizer).
std::size_t heapInUse();
std::size_t openDescriptors();
std::size_t runningThreads();

// Runs `child` in a forked process and returns its exit status, or -1 when it
// did not end within the deadline (it is then killed) or did not exit normally.
int runForked(const std::function<int()>& child, std::chrono::seconds deadline);

// Starts /bin/sh as a host starts a program (posix_spawn, which, like fork
// and exec, hands over every descriptor that is not closed on exec) and returns
// the targets of the descriptors that it has open once it runs; empty when it
// did not start within the deadline. It is ended before the return.
std::vector<std::filesystem::path> filesOfAStartedProgram(std::chrono::seconds deadline);

// Runs one test of this executable in a new process with extra environment
// variables and returns its exit status, or -1 when the test did not run to its
// end there (no test of that name, or it skipped itself).
int runTestInNewProcess(const std::string& test, const std::vector<std::string>& environment);

// Set by runTestInNewProcess: the test runs as the child of another one.
bool isRerunChild();

// The scans of frame `frame` from `begin` to `end`, without normalisation.
std::vector<std::uint32_t> rawScans(std::uint64_t handle, std::int64_t frame, std::uint32_t begin, std::uint32_t end);

// Threads that open the analysis in `folder`, read and convert a few of its
// frames and close it again, without pause, until destroyed. The analysis
// holds frames 1 to 3 at least.
class BusyReaders {
 public:
  BusyReaders(std::filesystem::path folder, int threads);
  ~BusyReaders();  // stops and joins the threads
  BusyReaders(const BusyReaders&) = delete;
  BusyReaders& operator=(const BusyReaders&) = delete;
  // Waits until every thread has been through `rounds` loops.
  void waitForRounds(std::size_t rounds) const;
  // Whether any thread has opened the analysis: without that, they only fail.
  bool opened() const { return opened_.load(); }

 private:
  void readUntilStopped(std::atomic<std::size_t>& rounds) const;

  std::string folder_;
  std::atomic<bool> stopping_{false};
  mutable std::atomic<bool> opened_{false};
  std::vector<std::atomic<std::size_t>> rounds_;
  std::vector<std::thread> threads_;
};

}  // namespace kova_api_test
