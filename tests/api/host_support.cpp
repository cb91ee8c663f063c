#include "host_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "kovadata/kovadata.h"

extern char** environ;

namespace kova_api_test {

namespace {

constexpr const char* kRerunVariable = "KOVA_API_RERUN_CHILD";
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// What a busy reader does with each of frames 1 to kBusyFrames.
constexpr std::int64_t kBusyFrames = 3;
constexpr std::size_t kBusyIndices = 200;
// Enough values for the library's workers to join the conversion, when the
// process has set a team size.
constexpr std::size_t kTeamIndices = 70000;
// A frame that no analysis of these tests has: reading it fails, so that the
// threads go through the error path (stack capture, error store) as well.
constexpr std::int64_t kMissingFrame = 1000000;

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The exit status of child `pid`, or -1 when it did not end within the
// deadline (it is then killed) or did not exit normally.
int waitWithin(pid_t pid, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return exitStatus(status);
}

// Whether the child's report shows one test that ran to its end: a filter that
// matches nothing, or a test that skipped itself, also exits with 0.
bool ranToCompletion(const std::filesystem::path& report) {
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("\"tests\": 1,") != std::string::npos && text.find("\"result\": \"COMPLETED\"") != std::string::npos;
}

}  // namespace

std::size_t heapInUse() { return mallinfo2().uordblks; }

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::size_t runningThreads() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

int runForked(const std::function<int()>& child, std::chrono::seconds deadline) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(child());
  return waitWithin(pid, deadline);
}

std::vector<std::filesystem::path> filesOfAStartedProgram(std::chrono::seconds deadline) {
  // The program's standard input, whose end it waits for, and its standard
  // output, on which it says that it runs. Only the copies made for it stay
  // open across the exec.
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0) return {};
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::string shell = "/bin/sh";
  std::string option = "-c";
  std::string script = "echo started; read line";
  std::vector<char*> argv = {shell.data(), option.data(), script.data(), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  std::vector<std::filesystem::path> files;
  pollfd said{output[0], POLLIN, 0};
  char byte = 0;
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(deadline).count();
  if (started && poll(&said, 1, static_cast<int>(milliseconds)) == 1 && read(output[0], &byte, 1) == 1) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
      files.push_back(std::filesystem::read_symlink(entry.path(), error));
  }
  close(input[1]);  // the program's read ends, and so does the program
  close(output[0]);
  if (started) waitWithin(pid, deadline);
  return files;
}

int runTestInNewProcess(const std::string& test, const std::vector<std::string>& environment) {
  std::string filter = "--gtest_filter=" + test;
  const std::filesystem::path report =
      std::filesystem::path(::testing::TempDir()) / ("kova_api_rerun_" + std::to_string(getpid()) + ".json");
  std::string output = "--gtest_output=json:" + report.string();
  std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv = {executable.data(), filter.data(), output.data(), nullptr};
  std::vector<std::string> variables = environment;
  variables.push_back(std::string(kRerunVariable) + "=1");
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const bool ran = ranToCompletion(report);
  std::filesystem::remove(report);
  return ran ? exitStatus(status) : -1;
}

bool isRerunChild() { return std::getenv(kRerunVariable) != nullptr; }

std::vector<std::uint32_t> rawScans(std::uint64_t handle, std::int64_t frame, std::uint32_t begin, std::uint32_t end) {
  const std::uint32_t size = kova_read_scans_internal(handle, frame, begin, end, nullptr, 0);
  std::vector<std::uint32_t> words(size / sizeof(std::uint32_t));
  if (size == 0 || kova_read_scans_internal(handle, frame, begin, end, words.data(), size) != size) return {};
  return words;
}

BusyReaders::BusyReaders(std::filesystem::path folder, int threads)
    : folder_(folder.string()), rounds_(static_cast<std::size_t>(threads)) {
  threads_.reserve(rounds_.size());
  for (auto& rounds : rounds_) threads_.emplace_back([this, &rounds] { readUntilStopped(rounds); });
}

BusyReaders::~BusyReaders() {
  stopping_ = true;
  for (auto& thread : threads_) thread.join();
}

void BusyReaders::waitForRounds(std::size_t rounds) const {
  for (const auto& done : rounds_)
    while (done.load() < rounds) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BusyReaders::readUntilStopped(std::atomic<std::size_t>& rounds) const {
  std::vector<double> indices(kTeamIndices);
  for (std::size_t i = 0; i < kTeamIndices; ++i) indices[i] = 1000.0 + 37.5 * static_cast<double>(i % kBusyIndices);
  std::vector<double> masses(kTeamIndices);
  while (!stopping_.load()) {
    const std::uint64_t handle = kova_open(folder_.c_str(), 0);
    if (handle != 0) {
      opened_ = true;
      for (std::int64_t frame = 1; frame <= kBusyFrames; ++frame) {
        static_cast<void>(rawScans(handle, frame, 0, 1));
        kova_index_to_mz(handle, frame, indices.data(), masses.data(), kBusyIndices);
      }
      kova_index_to_mz(handle, 1, indices.data(), masses.data(), kTeamIndices);
      std::uint32_t word = 0;
      kova_read_scans_v2(handle, kMissingFrame, 0, 1, &word, sizeof word);
      kova_close(handle);
    }
    ++rounds;
  }
}

}  // namespace kova_api_test
