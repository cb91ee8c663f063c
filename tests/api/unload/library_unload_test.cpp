// A host that loads the library at run time, uses it and unloads it. This
// executable is not linked with the library, so dlclose really unloads it.
#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/analysis.h"

namespace {

// The library's functions, looked up by name.
struct Library {
  void* handle = nullptr;
  // load() fills these pointers. They lead into the mapped library, so none may be called once
  // dlclose has unloaded it. dlsym knows no types, so each signature must be kept equal to the
  // exported function by hand.
  std::uint64_t (*open)(const char*, std::uint32_t) = nullptr;
  void (*close)(std::uint64_t) = nullptr;
  // The last argument counts bytes, not words: the test passes 12 for three 32-bit values and
  // expects 12 back.
  std::uint32_t (*readScans)(std::uint64_t, std::int64_t, std::uint32_t, std::uint32_t, void*, std::uint32_t) = nullptr;
  std::uint32_t (*lastError)(char*, std::uint32_t) = nullptr;
  void (*setThreads)(std::uint32_t) = nullptr;
  std::uint32_t (*scanToVoltage)(std::uint64_t, std::int64_t, const double*, double*, std::uint32_t) = nullptr;
  std::uint32_t (*indexToMz)(std::uint64_t, std::int64_t, const double*, double*, std::uint32_t) = nullptr;
};

// Function is deduced from the member passed in, which gives the cast its type. ASSERT_NE returns
// from this function only, so after a missing symbol load() still tries the remaining names.
template <class Function>
void lookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  ASSERT_NE(function, nullptr) << name;
}

// Call this inside ASSERT_NO_FATAL_FAILURE: a failed assertion in here does not end the test,
// which would go on with null pointers.
void load(Library& library) {
  // RTLD_NOW makes an unresolved function fail here rather than at its first call, and RTLD_LOCAL
  // keeps the library's symbols from resolving those of objects loaded later.
  library.handle = dlopen(KOVA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library.handle, nullptr) << dlerror();
  lookUp(library.handle, "kova_open", library.open);
  lookUp(library.handle, "kova_close", library.close);
  lookUp(library.handle, "kova_read_scans_internal", library.readScans);
  lookUp(library.handle, "kova_get_last_error_string", library.lastError);
  lookUp(library.handle, "kova_set_num_threads", library.setThreads);
  lookUp(library.handle, "kova_scannum_to_voltage", library.scanToVoltage);
  lookUp(library.handle, "kova_index_to_mz", library.indexToMz);
}

// Linux keeps one entry per thread of the process in this directory, the calling thread included,
// so the count also covers threads started inside the library.
std::size_t runningThreads() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

std::string lastError(const Library& library) {
  char text[256];
  library.lastError(text, sizeof text);
  return text;
}

TEST(LibraryUnload, LoadUseAndUnloadAgainWhileThreadsThatFailedLiveOn) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "kova_unload_analysis";
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  kova_test::writeAnalysis(folder, analysis);

  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Library library;
    ASSERT_NO_FATAL_FAILURE(load(library));
    library.setThreads(4);
    const std::uint64_t handle = library.open(folder.c_str(), 0);
    ASSERT_NE(handle, 0u) << lastError(library);
    std::vector<std::uint32_t> words(3);
    EXPECT_EQ(library.readScans(handle, 1, 0, 1, words.data(), 12), 12u);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{1, 10, 5}));
    std::vector<double> scans(1000, 454.0);
    EXPECT_EQ(library.scanToVoltage(handle, 1, scans.data(), scans.data(), 1000), 1u) << lastError(library);
    library.close(handle);

    // A thread that stored an error text and ends only after the unload.
    std::promise<void> unloaded;
    // Two promises fix the order: the thread stores and reads its error text, the main thread
    // unloads, and only then may the thread end. Cleanup tied to the thread's end therefore runs
    // after dlclose. Past its wait the thread must not call through library.
    std::promise<void> failed;
    std::thread thread([&] {
      EXPECT_EQ(library.open("/no/such/analysis", 0), 0u);
      EXPECT_EQ(lastError(library), "Specified analysis directory does not exist.");
      failed.set_value();
      unloaded.get_future().wait();
    });
    failed.get_future().wait();
    ASSERT_EQ(dlclose(library.handle), 0) << dlerror();
    unloaded.set_value();
    thread.join();
  }
  std::filesystem::remove_all(folder);
}

// In a passing run no error text is fetched, because gtest evaluates the streamed lastError only
// when an assertion fails.
TEST(LibraryUnload, UseWithoutFailuresUnloadsTheLibrary) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "kova_unload_clean";
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  kova_test::writeAnalysis(folder, analysis);
  Library library;
  ASSERT_NO_FATAL_FAILURE(load(library));
  const std::uint64_t handle = library.open(folder.c_str(), 0);
  ASSERT_NE(handle, 0u) << lastError(library);
  std::vector<double> scans(1000, 454.0);
  EXPECT_EQ(library.scanToVoltage(handle, 1, scans.data(), scans.data(), 1000), 1u) << lastError(library);
  library.close(handle);
  ASSERT_EQ(dlclose(library.handle), 0) << dlerror();
  // With RTLD_NOLOAD dlopen loads nothing and returns a handle only if the library is still
  // resident, so null proves the unload; the 0 from dlclose alone does not.
  EXPECT_EQ(dlopen(KOVA_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
  std::filesystem::remove_all(folder);
}

TEST(LibraryUnload, ConversionsOnTheTeamLeaveNoThreadAndUnloadTheLibrary) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "kova_unload_team";
  kova_test::Analysis analysis;
  analysis.frames.emplace_back().scans = {{{10, 5}}};
  kova_test::writeAnalysis(folder, analysis);
  // Taken before the library is loaded, so that the comparison after the unload shows threads the
  // library left behind.
  const std::size_t threads = runningThreads();
  Library library;
  ASSERT_NO_FATAL_FAILURE(load(library));
  library.setThreads(4);
  const std::uint64_t handle = library.open(folder.c_str(), 0);
  ASSERT_NE(handle, 0u) << lastError(library);
  // Enough values for the conversion to take workers besides the caller.
  std::vector<double> indices(200000);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<double>(i % 1000);
  std::vector<double> masses(indices.size());
  for (int call = 0; call < 3; ++call)
    ASSERT_EQ(library.indexToMz(handle, 1, indices.data(), masses.data(), static_cast<std::uint32_t>(indices.size())),
              1u)
        << lastError(library);
  // The calls have returned by now, so the extra threads are workers that stay between calls.
  // Without this check the final count would also match if no worker had ever started.
  EXPECT_GT(runningThreads(), threads);
  library.close(handle);
  ASSERT_EQ(dlclose(library.handle), 0) << dlerror();
  EXPECT_EQ(dlopen(KOVA_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(runningThreads(), threads);
  std::filesystem::remove_all(folder);
}

// Function objects remember a search hint per thread. A host thread that
// evaluated one and ends only after the module is unloaded must still end
// cleanly, in every round.
TEST(LibraryUnload, ThreadThatEvaluatedFunctionObjectsEndsAfterTheUnload) {
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    void* module = dlopen(KOVA_FUNCTION_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Value = double (*)(double);
    Value value = nullptr;
    ASSERT_NO_FATAL_FAILURE(lookUp(module, "kova_test_table_value", value));
    // Between the table points (1, 10) and (2, 40).
    EXPECT_EQ(value(1.5), 25.0);

    std::promise<void> unloaded;
    std::promise<void> evaluated;
    std::thread thread([&] {
      // 0.5 lies halfway between (0, 0) and (1, 10), and 1.5 in the next segment, so this thread's
      // own search moves from one segment to the other before the module goes.
      EXPECT_EQ(value(0.5), 5.0);
      EXPECT_EQ(value(1.5), 25.0);
      evaluated.set_value();
      unloaded.get_future().wait();
    });
    evaluated.get_future().wait();
    ASSERT_EQ(dlclose(module), 0) << dlerror();
    unloaded.set_value();
    thread.join();
  }
}

}  // namespace
