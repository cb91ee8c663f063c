/*
 * Checks the thread team size, the count of forks and the conversion of paths between UTF-8,
 * UTF-16 and the native form. The first two are state of the whole process, so a size set by one
 * test is still in force for later ones. Checks inside a forked child report through its exit
 * status, because a failed expectation there would not reach the parent's results.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <utf8/checked.h>
#include <boost/filesystem/operations.hpp>

#include "foundation/platform/fork_locks.h"
#include "foundation/platform/native_path.h"
#include "foundation/platform/team_size.h"

namespace {

using ovra::platform::setTeamSize;
using ovra::platform::teamSize;

TEST(TeamSize, KeepsSensibleSizesAndBoundsTheRest) {
  // hardware_concurrency may return 0 when the number is unknown, and the limit must still be
  // positive.
  const int limit =
      static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) * ovra::platform::kMaxThreadsPerCore;
  EXPECT_GE(teamSize(), 1);
  // 0 is raised to 1. The two largest requests would be negative as an int, so they must be
  // bounded before any conversion.
  const struct {
    std::uint32_t requested;
    int used;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}, {UINT32_MAX, limit}, {0x80000000u, limit}};
  for (const auto& c : cases) {
    setTeamSize(c.requested);
    EXPECT_EQ(teamSize(), c.used) << c.requested;
  }
}

// The exit status of a forked child that runs `inChild`, or -1.
int exitStatusOf(const std::function<int()>& inChild) {
  const pid_t child = fork();
  // _exit skips exit handlers and does not flush output buffers copied from the parent, which
  // would print their text twice.
  if (child == 0) _exit(inChild());
  int status = 0;
  // A child ended by a signal also gives -1, which no exit status can equal.
  if (child == -1 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(TeamSize, IsOneInAForkedChild) {
  setTeamSize(2);
  EXPECT_EQ(exitStatusOf([] { return teamSize() == 1 ? 0 : 1; }), 0);
  // The child works on its own copy of the memory, so the parent keeps its 2.
  EXPECT_EQ(teamSize(), 2);
}

TEST(TeamSize, KnowsWhenItRunsInsideAParallelRegion) {
  EXPECT_FALSE(ovra::platform::inParallelRegion());
  // An atomic rather than a reduction: the OpenMP run time is not built for
  // the thread sanitizer, which would take its reduction for a race.
  std::atomic<int> inside{0};
#pragma omp parallel num_threads(2)
  // Each of the two threads adds 1, so a team of one would leave the sum at 1.
  inside += ovra::platform::inParallelRegion() ? 1 : 0;
  EXPECT_EQ(inside.load(), 2);
}

// Each generation of children counts one fork more; the parent's count stays.
TEST(ForkCount, GrowsByOneInEachForkedGenerationOnly) {
  using ovra::platform::forkCount;
  const std::uint64_t parent = forkCount();
  const int status = exitStatusOf([&] {
    // The codes tell the failures apart: 1 for the child's count, 2 for the grandchild's, 3 if the
    // second fork changed the child's own.
    if (forkCount() != parent + 1) return 1;
    if (exitStatusOf([&] { return forkCount() == parent + 2 ? 0 : 1; }) != 0) return 2;
    return forkCount() == parent + 1 ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(forkCount(), parent);
}

class CLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null argument only queries. The result is copied because the next setlocale call may
    // overwrite it.
    previous_ = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

TEST_F(CLocale, Utf8PathsOpenWhateverTheLocale) {
  namespace fs = boost::filesystem;
  const std::string name = "ovra-\xc3\x9c\xe2\x82\xac-\xf0\x9f\x98\x80";  // "Ü€" and a character beyond 16 bits
  const fs::path dir = fs::temp_directory_path() / ovra::platform::nativePath(name);
  // A folder left by an earlier run would make create_directory return false.
  fs::remove_all(dir);
  ASSERT_TRUE(fs::create_directory(dir));
  EXPECT_EQ(ovra::platform::nativePath(std::string_view(name)).native(), name);
  EXPECT_EQ(ovra::platform::utf8Path(dir.filename()), name);
  EXPECT_TRUE(
      fs::is_directory(fs::temp_directory_path() / ovra::platform::nativePath(u"ovra-\u00dc\u20ac-\U0001F600")));
  fs::remove_all(dir);

  // 0xDC00 is the second half of a surrogate pair without its first, so it has no UTF-8 form. The
  // array has no terminator, hence the explicit length.
  const char16_t unpaired[] = {u'a', 0xDC00};
  EXPECT_THROW(ovra::platform::nativePath(std::u16string_view(unpaired, 2)), utf8::invalid_utf16);
}

}  // namespace
