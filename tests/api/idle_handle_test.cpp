/*
 * Checks that an idle handle blocks no other program's write to the databases behind it. The test
 * writes one folder of frames and one of spectra, then walks a table of cases. For each case it
 * opens a handle, makes one kind of library call and has a second process write to every database
 * the case lists. That process is this test binary again, running the HostChild test with the
 * database path in its environment. The handle is closed last, since closing it earlier would drop
 * the very locks being looked for.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "analysis_fixture.h"
#include "host_support.h"
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "kovadata/qeldata.h"
#include "projection_fixture.h"
#include "support/analysis.h"

namespace {

using kova_api_test::AnalysisTest;

constexpr const char* kWriterDatabaseVariable = "KOVA_API_WRITER_DATABASE";

// What a tool of the user's might do to an analysis that a viewer holds open:
// add a table and a row in one transaction, without waiting for a lock.
TEST(HostChild, WritesToADatabaseWithoutWaiting) {
  // Null in an ordinary run of the whole binary, which reaches this test too and skips it.
  const char* path = std::getenv(kWriterDatabaseVariable);
  if (!kova_api_test::isRerunChild() || path == nullptr)
    GTEST_SKIP() << "runs only as IdleHandle.LeavesTheAnalysisToWritersAfterEveryKindOfCall's child";
  sqlite3* database = nullptr;
  // Without SQLITE_OPEN_CREATE a wrong path fails here, rather than creating an empty database
  // that nobody has locked.
  ASSERT_EQ(sqlite3_open_v2(path, &database, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
  // With a timeout of 0 a lock held elsewhere fails the statement at once with SQLITE_BUSY, so
  // even a short wait counts as a failure.
  sqlite3_busy_timeout(database, 0);
  char* error = nullptr;
  // BEGIN IMMEDIATE asks for the write lock at the start, and in rollback-journal mode COMMIT also
  // needs all readers gone, so a read transaction left open is noticed as well. IF NOT EXISTS is
  // needed because most cases write to the same analysis.mox, where the table stands from the
  // second write on.
  const int result = sqlite3_exec(database,
                                  "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS HostNotes (Note TEXT); "
                                  "INSERT INTO HostNotes VALUES ('written while a handle was open'); COMMIT;",
                                  nullptr, nullptr, &error);
  EXPECT_EQ(result, SQLITE_OK) << path << ": " << (error != nullptr ? error : "");
  sqlite3_free(error);
  // Closing also rolls back a transaction that a failed statement left open.
  sqlite3_close(database);
}

// 0 when another process could write to the database.
int writeFromAnotherProcess(const std::filesystem::path& database) {
  // POSIX file locks do not conflict within one process, so the write has to come from another.
  // The test name must stay the same as that of the HostChild test above.
  return kova_api_test::runTestInNewProcess("HostChild.WritesToADatabaseWithoutWaiting",
                                            {std::string(kWriterDatabaseVariable) + "=" + database.string()});
}

void ignoreLine(std::int64_t, std::uint32_t, const double*, const float*, void*) {}
void ignorePlainLine(std::int64_t, std::uint32_t, const double*, const float*) {}
void ignoreProfile(std::int64_t, std::uint32_t, const std::int32_t*, void*) {}

// Hands out a single job: the first call fills it in, sets the caller's flag and returns 1, and
// the next call finds the flag set and returns 2. The flag must start as false for each
// extraction.
std::uint32_t oneJob(KovaChromatogramJob* job, void* data) {
  auto& handedOut = *static_cast<bool*>(data);
  if (handedOut) return 2;
  *job = {1, 0.0, 10.0, 400.0, 600.0, 0.2, 3.0};
  handedOut = true;
  return 1;
}

std::uint32_t takeTrace(std::int64_t, std::uint32_t, const std::int64_t*, const std::uint64_t*, void*) { return 1; }

enum class HandleKind { Frames, Recalibrated, Projection, SpectrumOnly };

class IdleHandle : public AnalysisTest {
 protected:
  // Both paths are built from folder_ while the fixture is constructed, before SetUp runs.
  std::filesystem::path frames_ = folder_ / "frames";
  std::filesystem::path spectra_ = folder_ / "spectra";

  // MS1 frames 1 and 2, an MS/MS frame of precursor 10 (parent frame 1), and
  // last an MS/MS frame of no precursor whose block is cut short after three
  // bytes; a recalibration state with frame calibrators, one calibration
  // mapped to every frame.
  void writeFrames() const {
    kova_test::Analysis analysis = projection_test::evenFrames(2, [](int) { return 100; });
    auto& msMs = analysis.frames.emplace_back(analysis.frames[0]);
    msMs.time = 3.0;
    msMs.msMsType = kova_test::kDromiMsMsFrame;
    // Copies the MS/MS type along with the scans. Growing the list may move its elements, so msMs
    // is not used after this line.
    auto& damaged = analysis.frames.emplace_back(msMs);
    damaged.time = 4.0;
    damaged.damage.truncateTo = 3;
    analysis.precursors = {{.id = 10, .parent = 1}};
    // Ties frame 3 to precursor 10, which the MS/MS case asks for. Frame 4 gets no window and so
    // belongs to no precursor.
    analysis.msMsWindows = {{.frame = 3, .precursor = 10, .scanNumBegin = 0, .scanNumEnd = 10}};
    auto& state = analysis.recalibration.emplace().states.emplace_back();
    state.hasFrameCalibrators = true;
    state.frameCalibrations = {kova_test::MzCalibration{}};
    // The count must match the frames built above: two even ones, the MS/MS frame and the damaged
    // one.
    kova_test::mapAllFrames(state, 4);
    kova_test::writeAnalysis(frames_, analysis);
  }

  std::uint64_t open(HandleKind kind) const {
    switch (kind) {
      case HandleKind::Frames:
        return kova_open(frames_.string().c_str(), 0);
      case HandleKind::Recalibrated: {
        const std::uint64_t handle = kova_open(frames_.string().c_str(), 1);
        // Without a recalibrated state the case could pass without the handle ever having used
        // calibration.sqlite.
        EXPECT_EQ(kova_has_recalibrated_state(handle), 1u);
        return handle;
      }
      case HandleKind::Projection:
        return kova_vis_open(frames_.string().c_str(), 0);
      case HandleKind::SpectrumOnly:
        return qel_open(spectra_.string().c_str(), 0);
    }
    // Reached only by a value outside the enum; the caller's check for 0 then stops the test.
    return 0;
  }

  static void close(HandleKind kind, std::uint64_t handle) {
    switch (kind) {
      case HandleKind::Frames:
      case HandleKind::Recalibrated:
        kova_close(handle);
        break;
      case HandleKind::Projection:
        kova_vis_close(handle);
        break;
      case HandleKind::SpectrumOnly:
        qel_close(handle);
        break;
    }
  }

  void writeSpectra() const {
    kova_test::QelAnalysis analysis;
    // Five points, the count that the profile read below asks for and expects back.
    analysis.frames.emplace_back().profile = {0, 4, 9, 4, 0};
    kova_test::writeQelAnalysis(spectra_, analysis);
  }
};

// After any call has returned, and while a projection handle runs no job, the
// handle's connections hold no transaction: another process's write to the
// analysis database (and to "calibration.sqlite") commits at once, while the
// handle stays open.
TEST_F(IdleHandle, LeavesTheAnalysisToWritersAfterEveryKindOfCall) {
  writeFrames();
  writeSpectra();
  const std::filesystem::path mox = frames_ / "analysis.mox";
  const std::filesystem::path recalibration = frames_ / "calibration.sqlite";
  const std::filesystem::path qel = spectra_ / "analysis.qel";

  std::vector<double> values(100, 5000.0);
  std::vector<std::uint32_t> words(1000);
  const std::int64_t precursors[] = {10};
  // kova_read_scans_v2 takes its buffer size in bytes, here 1000 words of 4 bytes, or 4000,
  // whereas qel_read_profile_spectrum takes a count of points.
  const auto bytes = static_cast<std::uint32_t>(words.size() * sizeof(std::uint32_t));
  using Call = std::function<void(std::uint64_t)>;
  const struct {
    const char* name;
    HandleKind kind;
    Call call;
    std::vector<std::filesystem::path> databases;
  } cases[] = {
      {"a scan read",
       HandleKind::Frames,
       [&](std::uint64_t h) { EXPECT_GT(kova_read_scans_v2(h, 1, 0, 10, words.data(), bytes), 0u); },
       {mox}},
      {"an index conversion",
       HandleKind::Frames,
       [&](std::uint64_t h) { EXPECT_EQ(kova_index_to_mz(h, 1, values.data(), values.data(), 100), 1u); },
       {mox}},
      {"a centroided spectrum",
       HandleKind::Frames,
       [](std::uint64_t h) {
         EXPECT_EQ(kova_extract_centroided_spectrum_for_frame_v2(h, 1, 0, 10, ignoreLine, nullptr), 1u);
       },
       {mox}},
      {"a profile spectrum",
       HandleKind::Frames,
       [](std::uint64_t h) { EXPECT_EQ(kova_extract_profile_for_frame(h, 2, 0, 10, ignoreProfile, nullptr), 1u); },
       {mox}},
      {"MS/MS spectra",
       HandleKind::Frames,
       [&](std::uint64_t h) { EXPECT_EQ(kova_read_dromi_msms(h, precursors, 1, ignorePlainLine), 1u); },
       {mox}},
      {"chromatograms",
       HandleKind::Frames,
       [](std::uint64_t h) {
         bool handedOut = false;
         EXPECT_EQ(kova_extract_chromatograms(h, oneJob, takeTrace, &handedOut), 1u);
       },
       {mox}},
      {"a read of a damaged block",
       HandleKind::Frames,
       [&](std::uint64_t h) {
         // Frame 4 is the one cut short after three bytes. A call that fails must leave the
         // database as free as one that succeeds.
         EXPECT_EQ(kova_read_scans_v2(h, 4, 0, 1, words.data(), bytes), 0u);
         EXPECT_EQ(kova_api_test::lastError(kova_get_last_error_string),
                   "CorruptFrameDataError for FrameId=4: Error reading binary header.");
       },
       {mox}},
      {"a recalibrated centroided spectrum",
       HandleKind::Recalibrated,
       [](std::uint64_t h) {
         EXPECT_EQ(kova_extract_centroided_spectrum_for_frame_v2(h, 2, 0, 10, ignoreLine, nullptr), 1u);
       },
       {mox, recalibration}},
      {"a finished projection job",
       HandleKind::Projection,
       [](std::uint64_t h) {
         const auto& ranges = projection_test::kEverything;
         const auto& sides = projection_test::kSmallImages;
         EXPECT_NE(kova_vis_calculate_async(h, ranges.data(), sides.data()), 0);
         // The wait is needed because the promise holds only while no job runs on the handle.
         EXPECT_EQ(kova_vis_wait_complete(h), 1u);
       },
       {mox}},
      {"a spectrum-only profile read",
       HandleKind::SpectrumOnly,
       [&](std::uint64_t h) { EXPECT_EQ(qel_read_profile_spectrum(h, 1, words.data(), 5), 5); },
       {qel}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t handle = open(c.kind);
    ASSERT_NE(handle, 0u);
    c.call(handle);
    for (const auto& database : c.databases)
      EXPECT_EQ(writeFromAnotherProcess(database), 0) << database.filename() << " stayed locked";
    close(c.kind, handle);
  }
}

}  // namespace
