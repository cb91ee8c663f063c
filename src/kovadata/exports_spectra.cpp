// The kova_ spectrum and MS/MS exports.
#include <cmath>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "kovadata/kovadata.h"

#include "foundation/diagnostics/throw.h"
#include "kova-spectra-reader/dromi_msms_spectra_reader.h"
#include "kova-spectra-reader/single_frame_spectra_reader.h"
#include "kovadata/error_store.h"
#include "kovadata/frame_instance.h"

using namespace ovra::io::kova;
using ovra::io::algorithms::DromiMsmsSpectraReader;
using ovra::io::algorithms::LineSpectrumCallback;
using ovra::io::algorithms::ProfileSpectrumCallback;
using ovra::io::algorithms::SingleFrameSpectraReader;

namespace {

// MS/MS spectra and profiles are centroided and summed at this resolution.
constexpr double kMsMsResolution = 15000.0;
// For the single-frame profile export, whose client can't choose a resolution.
constexpr double kProfileResolution = 15000.0;
// Both bounds are themselves allowed. The message in requireResolution spells them out as text, so
// a change here needs one there too.
constexpr double kLowestResolution = 1000.0;
constexpr double kHighestResolution = 120000.0;

using PrecursorList = std::optional<std::vector<std::int64_t>>;

// The client sees each peak's m/z and its window sum; the heights stay inside.
LineSpectrumCallback lineAdapter(KovaLineSpectrumCallbackV2 callback, void* userData) {
  // Callback and user data are captured by value, so the adapter doesn't depend on the variables
  // of the export that made it. The client receives pointers into the reader's own spans, not
  // copies, and one count, taken from `mz`, for both arrays.
  return [callback, userData](std::int64_t id, std::span<const double> mz, std::span<const float>,
                              std::span<const float> windowSums) {
    callback(id, static_cast<uint32_t>(mz.size()), mz.data(), windowSums.data(), userData);
  };
}

// For the older callback type, which has no user data; the overload is chosen by the arguments at
// the call.
LineSpectrumCallback lineAdapter(KovaLineSpectrumCallback callback) {
  return [callback](std::int64_t id, std::span<const double> mz, std::span<const float>,
                    std::span<const float> windowSums) {
    callback(id, static_cast<uint32_t>(mz.size()), mz.data(), windowSums.data());
  };
}

// A profile reaches the client as bare intensities, without a position for each value; `id` tells
// which spectrum they belong to.
ProfileSpectrumCallback profileAdapter(KovaProfileSpectrumCallbackV2 callback, void* userData) {
  return [callback, userData](std::int64_t id, std::span<const std::int32_t> intensities) {
    callback(id, static_cast<uint32_t>(intensities.size()), intensities.data(), userData);
  };
}

ProfileSpectrumCallback profileAdapter(KovaProfileSpectrumCallback callback) {
  return [callback](std::int64_t id, std::span<const std::int32_t> intensities) {
    callback(id, static_cast<uint32_t>(intensities.size()), intensities.data());
  };
}

// A template because the four callback types differ. It has to be called inside exported(), which
// turns the exception into a return value of 0; outside, the exception would leave through the C
// interface.
template <class Callback>
void requireCallback(Callback callback) {
  if (callback == nullptr) OVRA_THROW(std::invalid_argument("expected non-null callback"));
}

// With the bounds above, 1000 and 120000 pass, while 999.9 throws. Only the export that lets its
// client choose a resolution needs this.
void requireResolution(double resolution) {
  // Written so that NaN fails as well.
  if (!(resolution >= kLowestResolution && resolution <= kHighestResolution))
    OVRA_THROW(std::invalid_argument(
        fmt::format("peak finder resolution [{:f}] out of valid range [1000.0 - 120,000.0]", resolution)));
}

// The precursors whose parent is the frame, in the database's order.
std::vector<std::int64_t> precursorsOfFrame(Instance& instance, std::int64_t frameId) {
  auto database = instance.reader().getDatabase();
  // Without an ORDER BY the statement promises no particular order of the ids.
  auto statement = database->compileStatement("SELECT Id FROM Precursors WHERE Parent = ?");
  statement.bindInt64(1, frameId);
  std::vector<std::int64_t> ids;
  // A frame that is no precursor's parent gives no rows, and so an empty list instead of an error.
  for (auto row = statement.execQuery(); !row.eof(); row.nextRow()) ids.push_back(row.getInt64Field(0, 0));
  return ids;
}

// A client's list; the reader needs a list even when it is empty, so that an
// empty selection selects nothing.
PrecursorList clientPrecursors(const int64_t* precursors, uint32_t count) {
  // Tested before the pointer, so that a null pointer with a count of 0 is a valid empty
  // selection. A null pointer with any other count throws.
  if (count == 0) return std::vector<std::int64_t>{};
  if (precursors == nullptr) OVRA_THROW(std::invalid_argument("expected non-null 'precursors' pointer"));
  // Copies `count` ids, so the list no longer depends on the client's array.
  return std::vector<std::int64_t>(precursors, precursors + count);
}

// The spectra reader is a temporary that lives until the end of this statement; nothing may keep a
// reference to it. A bad handle shows up only here for exports that haven't looked up the instance
// before.
void readMsMsLines(uint64_t handle, const PrecursorList& precursors, const LineSpectrumCallback& callback) {
  DromiMsmsSpectraReader(instanceOf(handle).reader()).readLineSpectra(precursors, kMsMsResolution, true, callback);
}

void readMsMsProfiles(uint64_t handle, const PrecursorList& precursors, const ProfileSpectrumCallback& callback) {
  DromiMsmsSpectraReader(instanceOf(handle).reader()).readProfileSpectra(precursors, kMsMsResolution, callback);
}

// Success means that `body` came to its end without an exception: the bodies return nothing, and
// the 1 is added here. A std::exception gives 0 with its text in frameErrors().
template <class Body>
uint32_t exported(Body&& body) {
  return guarded(frameErrors(), 0u, [&] {
    body();
    return 1u;
  });
}

}  // namespace

extern "C" {

uint32_t kova_extract_centroided_spectrum_for_frame_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                       uint32_t scan_end, KovaLineSpectrumCallbackV2 callback,
                                                       void* user_data) {
  return exported([&] {
    // Comes before the handle is looked up, so a null callback is the error reported even if the
    // handle is bad too.
    requireCallback(callback);
    auto& instance = instanceOf(handle);
    // The resolution is the instance's own default here;
    // kova_extract_centroided_spectrum_for_frame_ext takes it from the client.
    const double resolution = instance.defaultPeakFinderResolution();
    SingleFrameSpectraReader(instance.reader())
        .readLineSpectrum(frame_id, scan_begin, scan_end, resolution, true, lineAdapter(callback, user_data));
  });
}

uint32_t kova_extract_centroided_spectrum_for_frame_ext(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                        uint32_t scan_end, double peak_finder_resolution,
                                                        KovaLineSpectrumCallbackV2 callback, void* user_data) {
  return exported([&] {
    requireCallback(callback);
    // Refuses a bad resolution before the handle is used or a frame is read.
    requireResolution(peak_finder_resolution);
    SingleFrameSpectraReader(instanceOf(handle).reader())
        .readLineSpectrum(frame_id, scan_begin, scan_end, peak_finder_resolution, true,
                          lineAdapter(callback, user_data));
  });
}

uint32_t kova_extract_profile_for_frame(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                        KovaProfileSpectrumCallbackV2 callback, void* user_data) {
  return exported([&] {
    requireCallback(callback);
    SingleFrameSpectraReader(instanceOf(handle).reader())
        .readProfile(frame_id, scan_begin, scan_end, kProfileResolution, profileAdapter(callback, user_data));
  });
}

uint32_t kova_read_dromi_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                              KovaLineSpectrumCallback callback) {
  return exported([&] {
    const auto list = clientPrecursors(precursors, num_precursors);
    // With an empty list there is no spectrum to report, so a null callback is accepted. The
    // adapter then merely holds the null pointer, and the reader still runs, which means that the
    // handle still has to be valid. Dereferencing `list` is fine because clientPrecursors returns
    // a vector on every path that doesn't throw.
    if (!list->empty()) requireCallback(callback);
    readMsMsLines(handle, list, lineAdapter(callback));
  });
}

uint32_t kova_read_dromi_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                 KovaLineSpectrumCallbackV2 callback, void* user_data) {
  return exported([&] {
    const auto list = clientPrecursors(precursors, num_precursors);
    if (!list->empty()) requireCallback(callback);
    readMsMsLines(handle, list, lineAdapter(callback, user_data));
  });
}

uint32_t kova_read_dromi_msms_for_frame(uint64_t handle, int64_t frame_id, KovaLineSpectrumCallback callback) {
  return exported([&] {
    auto& instance = instanceOf(handle);
    const PrecursorList list = precursorsOfFrame(instance, frame_id);
    // Has to follow the query, because whether a callback is needed depends on the ids found: a
    // null one is accepted for a frame without precursors.
    if (!list->empty()) requireCallback(callback);
    readMsMsLines(handle, list, lineAdapter(callback));
  });
}

uint32_t kova_read_dromi_msms_for_frame_v2(uint64_t handle, int64_t frame_id, KovaLineSpectrumCallbackV2 callback,
                                           void* user_data) {
  return exported([&] {
    // Stricter than the export without user data: a null callback fails here even for a frame
    // without precursors, and before the database is queried.
    requireCallback(callback);
    readMsMsLines(handle, precursorsOfFrame(instanceOf(handle), frame_id), lineAdapter(callback, user_data));
  });
}

// Takes its list and treats a null callback as kova_read_dromi_msms does, but delivers profiles
// instead of peaks.
uint32_t kova_read_dromi_profile_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                      KovaProfileSpectrumCallback callback) {
  return exported([&] {
    const auto list = clientPrecursors(precursors, num_precursors);
    if (!list->empty()) requireCallback(callback);
    readMsMsProfiles(handle, list, profileAdapter(callback));
  });
}

uint32_t kova_read_dromi_profile_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                         KovaProfileSpectrumCallbackV2 callback, void* user_data) {
  return exported([&] {
    const auto list = clientPrecursors(precursors, num_precursors);
    // Only a selection with at least one precursor needs a callback.
    if (!list->empty()) requireCallback(callback);
    readMsMsProfiles(handle, list, profileAdapter(callback, user_data));
  });
}

uint32_t kova_read_dromi_profile_msms_for_frame(uint64_t handle, int64_t frame_id,
                                                KovaProfileSpectrumCallback callback) {
  return exported([&] {
    auto& instance = instanceOf(handle);
    const PrecursorList list = precursorsOfFrame(instance, frame_id);
    // As for the line spectra, the callback is tested after the query, and only if the frame has
    // precursors.
    if (!list->empty()) requireCallback(callback);
    readMsMsProfiles(handle, list, profileAdapter(callback));
  });
}

uint32_t kova_read_dromi_profile_msms_for_frame_v2(uint64_t handle, int64_t frame_id,
                                                   KovaProfileSpectrumCallbackV2 callback, void* user_data) {
  return exported([&] {
    // Tested first and whatever the frame holds, unlike in kova_read_dromi_profile_msms_for_frame.
    requireCallback(callback);
    readMsMsProfiles(handle, precursorsOfFrame(instanceOf(handle), frame_id), profileAdapter(callback, user_data));
  });
}

}  // extern "C"
