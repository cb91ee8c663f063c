// The kova_vis_ exports: projection handles and their background jobs.
#include "kovadata/kovavisualization.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <utf8.h>
#include <boost/exception/diagnostic_information.hpp>

#include "foundation/diagnostics/throw.h"
#include "foundation/lifetime/immortal.h"
#include "foundation/logger/log_record.h"
#include "foundation/text/native_encoding.h"
#include "kovadata/analysis_path.h"
#include "kovadata/error_store.h"
#include "kovadata/handle_address.h"
#include "kovadata/projection_instance.h"

using namespace ovra::io::kova;
using ovra::io::kova::projection::ImageDimension;
using ovra::io::kova::projection::Instance;
using ovra::io::kova::projection::ProjectionType;
using ovra::logging::Level;
using ovra::logging::LogRecord;

namespace {

// Made while the library loads, so that a fork can never catch it half made,
// and never destroyed.
const ovra::lifetime::Immortal<ovra::logging::Logger> kFamilyLogger(Instance::kLoggerName);

const ovra::logging::Logger& familyLogger() { return *kFamilyLogger; }

// The diagnostic text is built only when the record would be written.
void logCaught(const std::exception& error) {
  // The level check comes first because the diagnostic text costs string work on each failure. An
  // exception that yields no text leaves no record.
  const ovra::logging::Logger& logger = familyLogger();
  if (!logger.isEnabled(Level::Debug)) return;
  const std::string information = boost::diagnostic_information(error);
  if (!information.empty())
    LogRecord({&logger, Level::Debug}) << "Caught std::exception with boost::diagnostic_information = \n"
                                       << information;
}

// Every guarded export of this family stores its failure's text and logs it.
template <class R, class Body>
R guardedVisualization(R failure, Body&& body) {
  // The catch sits inside the body handed to guarded, so the exception is logged first and the
  // rethrow then lets guarded turn it into the failure value. An exception not derived from
  // std::exception skips the log but still reaches guarded.
  return guarded(visualizationErrors(), failure, [&] {
    try {
      return body();
    } catch (const std::exception& error) {
      logCaught(error);
      throw;
    }
  });
}

// Only a zero handle is refused, by throwing. Any other value is taken as the address of a live
// Instance, so it must come from kova_vis_open and not have been closed yet.
Instance& instance(uint64_t handle) { return objectOfHandle<Instance>(handle); }

// The path as the host's file functions would spell it, for the log. Invalid
// UTF-8 fails here with the converter's own text.
std::string nativePath(const char* path) {
  // A null path has no text to convert; the path check names it.
  if (path == nullptr) validateUtf8Path(path);
  const char* end = path + std::char_traits<char>::length(path);
  std::u16string wide;
  utf8::utf8to16(path, end, std::back_inserter(wide));
  return ovra::sys::utf16_to_native(wide.data(), wide.data() + wide.size(), ovra::sys::NativeEncodingOption::FileApis);
}

void requireArray(const void* values, const char* name) {
  if (values == nullptr) OVRA_THROW_LOCATED(std::invalid_argument(std::string(name) + " is null."));
}

// Side lengths beyond the int32 range stay too large rather than wrapping.
ProjectionRequest makeRequest(const double* ranges, const uint32_t* sideLengths) {
  // Both arrays are checked before the first read. The caller supplies six doubles, as pairs for
  // retention time, mobility and m/z in that order, and one side length for each entry of
  // request.sides.
  requireArray(ranges, "ranges");
  requireArray(sideLengths, "side_lengths");
  ProjectionRequest request{{ranges[0], ranges[1]}, {ranges[2], ranges[3]}, {ranges[4], ranges[5]}, {}};
  // A side length of 3000000000 becomes 2147483647 here, where a bare cast would give -1294967296.
  for (std::size_t i = 0; i < request.sides.size(); ++i)
    request.sides[i] = static_cast<int32_t>(std::min<uint32_t>(sideLengths[i], std::numeric_limits<int32_t>::max()));
  return request;
}

// A C caller may pass any int as the enumeration, while C++ knows only the
// values its enumerators span; the bytes are read as they came.
int32_t valueOf(const kova_vis_transformation& transformation) {
  // The copy below needs both types to have the same size, so an enumeration of another width
  // stops the build instead of giving a partly read value.
  static_assert(sizeof transformation == sizeof(int32_t));
  int32_t value;
  std::memcpy(&value, &transformation, sizeof value);
  return value;
}

// The handle is resolved inside the guarded body, so a zero handle ends as a return of 0 with a
// stored error and no exception crosses the C boundary.
uint32_t copyImage(uint64_t handle, ImageDimension dimension, int32_t transformation, float* image, uint32_t capacity) {
  return guardedVisualization(0u,
                              [&] { return instance(handle).getImage(dimension, transformation, image, capacity); });
}

uint32_t copyPlot(uint64_t handle, ProjectionType type, int32_t width, int32_t height, int32_t transformation,
                  kova_vis_line* lines, uint32_t capacity) {
  return guardedVisualization(
      0u, [&] { return instance(handle).getProjectionPlot(type, width, height, transformation, lines, capacity); });
}

}  // namespace

extern "C" {

uint64_t kova_vis_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state) {
  return guardedVisualization(uint64_t{0}, [&] {
    // This conversion runs whether or not the trace record is written, and before the path check,
    // so malformed UTF-8 is reported from here.
    const std::string native = nativePath(analysis_dir_utf8);
    LogRecord({&familyLogger(), Level::Trace}) << "Opening " << native << ", recal = " << use_recalibrated_state;
    validateUtf8Path(analysis_dir_utf8);
    // The unique_ptr owns the instance until release() passes it to the caller as the handle,
    // which is nonzero and so distinct from the failure value. From then on only kova_vis_close
    // frees it.
    auto opened = std::make_unique<Instance>(utf8PathToWide(analysis_dir_utf8), use_recalibrated_state != 0);
    return reinterpret_cast<uint64_t>(opened.release());
  });
}

void kova_vis_close(uint64_t handle) {
  LogRecord({&familyLogger(), Level::Trace}) << "Closing handle " << handle;
  // Zero must return before instance() is called: that would throw, and no guard here would catch
  // it. Closing the result of a failed open therefore does nothing.
  if (handle == 0) return;
  std::unique_ptr<Instance> closing(&instance(handle));
}

// Job ids count from 1, so 0 can only mean failure. A null array fails in makeRequest, before the
// engine is touched, and a running job goes on. A range that is not finite fails later: the old
// job is already cancelled and an id is used up, so if the first start fails this way, the next
// good one returns 2.
int64_t kova_vis_calculate_async(uint64_t handle, const double* ranges, const uint32_t* side_lengths) {
  return guardedVisualization(
      int64_t{0}, [&] { return instance(handle).engine().calculateAsync(makeRequest(ranges, side_lengths)); });
}

// Blocks until the worker has ended, which it does at its next check between two frames. With no
// job running this still returns 1.
uint32_t kova_vis_cancel(uint64_t handle) {
  return guardedVisualization(0u, [&] {
    instance(handle).engine().cancel();
    return 1u;
  });
}

// A return of 1 does not prove that the job is done: the timeout may have passed, or a signal left
// by an earlier job may have been taken. Callers read the completed flag from kova_vis_get_state
// to tell. A failed job makes this return 0.
uint32_t kova_vis_wait(uint64_t handle, uint32_t timeout_ms) {
  return guardedVisualization(0u, [&] {
    instance(handle).engine().waitForCompletion(std::chrono::milliseconds(timeout_ms));
    return 1u;
  });
}

// Unlike the timed wait, this loops until the completed flag is set, so a leftover signal cannot
// end it early.
uint32_t kova_vis_wait_complete(uint64_t handle) {
  return guardedVisualization(0u, [&] {
    instance(handle).engine().waitUntilComplete();
    return 1u;
  });
}

// All three values come from one state() call, and a null pointer skips its value. On failure no
// output is written. Completed with progress below 1 marks a failed job. The call waits while
// another thread starts or cancels a job.
uint32_t kova_vis_get_state(uint64_t handle, int64_t* job_id, float* progress, uint8_t* completed) {
  return guardedVisualization(0u, [&] {
    const ProjectionJobState state = instance(handle).engine().state();
    if (job_id != nullptr) *job_id = state.jobId;
    if (progress != nullptr) *progress = state.progress;
    if (completed != nullptr) *completed = state.completed ? 1 : 0;
    return 1u;
  });
}

uint32_t kova_vis_get_image_rt_mob(uint64_t handle, kova_vis_transformation transformation, float* image,
                                   uint32_t capacity) {
  // valueOf runs outside the guard, which it can do because it only copies bytes and cannot throw.
  return copyImage(handle, ImageDimension::RtMob, valueOf(transformation), image, capacity);
}

uint32_t kova_vis_get_image_rt_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                  uint32_t capacity) {
  return copyImage(handle, ImageDimension::RtMz, valueOf(transformation), image, capacity);
}

uint32_t kova_vis_get_image_mob_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                   uint32_t capacity) {
  return copyImage(handle, ImageDimension::MobMz, valueOf(transformation), image, capacity);
}

uint32_t kova_vis_get_spectrum_line_plot(uint64_t handle, int32_t width, int32_t height,
                                         kova_vis_transformation transformation, kova_vis_line* lines,
                                         uint32_t capacity) {
  return copyPlot(handle, ProjectionType::Spectrum, width, height, valueOf(transformation), lines, capacity);
}

uint32_t kova_vis_get_mobilogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                           kova_vis_transformation transformation, kova_vis_line* lines,
                                           uint32_t capacity) {
  return copyPlot(handle, ProjectionType::Mobilogram, width, height, valueOf(transformation), lines, capacity);
}

uint32_t kova_vis_get_chromatogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                             kova_vis_transformation transformation, kova_vis_line* lines,
                                             uint32_t capacity) {
  return copyPlot(handle, ProjectionType::Chromatogram, width, height, valueOf(transformation), lines, capacity);
}

// Works without the guard, whose own failure path would store a new text over the one being asked
// for.
uint32_t kova_vis_get_last_error_string(char* buf, uint32_t len) { return visualizationErrors().copy(buf, len); }

}  // extern "C"
