// The qel_ exports: spectrum-only analyses.
#include <memory>

#include "kovadata/qeldata.h"

#include "kovadata/analysis_path.h"
#include "kovadata/error_store.h"
#include "kovadata/qel_instance.h"

using namespace ovra::io::kova;
using ovra::calibration::ICalibrationTransformator;

namespace {

// Errors go to spectrumOnlyErrors(), so their text is read with qel_get_last_error_string; the
// kova_ function doesn't see them.
uint32_t convertMz(uint64_t handle, int64_t frameId, const double* in, double* out, uint32_t count,
                   Instance::MzArrayOperation operation) {
  return guarded(spectrumOnlyErrors(), 0u, [&] {
    qelInstanceOf(handle).mzConversionFunc(frameId, in, out, count, operation);
    return 1u;
  });
}

// The failure value is a parameter because the exports disagree on it: 0 for the older ones, -1
// for those ending in _v2. On success the reader's own number is returned.
template <class Read>
int32_t readSpectrum(int32_t failure, Read&& read) {
  return guarded(spectrumOnlyErrors(), failure, read);
}

}  // namespace

extern "C" {

uint64_t qel_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state) {
  // The 64-bit zero sets guarded's return type, which has to hold an address.
  return guarded(spectrumOnlyErrors(), uint64_t{0}, [&] {
    validateUtf8Path(analysis_dir_utf8);
    auto instance = std::make_unique<QelInstance>(analysis_dir_utf8, use_recalibrated_state != 0);
    // The client owns the instance from here on and ends its life with qel_close.
    return reinterpret_cast<uint64_t>(instance.release());
  });
}

// Deletes the instance on return; handle 0 does nothing. Only handles from qel_open fit, because
// the address is read as a QelInstance.
void qel_close(uint64_t handle) {
  std::unique_ptr<QelInstance> owned(reinterpret_cast<QelInstance*>(handle));  // NOLINT: the handle is the address
}

// 0 stands for "no state" as well as for a failure. The stored text can't settle which, since a
// success doesn't clear an earlier one.
uint32_t qel_has_recalibrated_state(uint64_t handle) {
  return guarded(spectrumOnlyErrors(), 0u,
                 [&] { return qelInstanceOf(handle).reader().hasRecalibratedState() ? 1u : 0u; });
}

uint32_t qel_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out, uint32_t count) {
  return convertMz(handle, frame_id, index_in, mz_out, count, &ICalibrationTransformator::DIndexToMassInto);
}

uint32_t qel_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out, uint32_t count) {
  return convertMz(handle, frame_id, mz_in, index_out, count, &ICalibrationTransformator::MassToDIndexInto);
}

// A failure returns 0 and so can't be told from a result of 0; qel_read_line_spectrum_v2 makes the
// same call but fails with -1.
int32_t qel_read_line_spectrum(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                               int32_t length) {
  return readSpectrum(0,
                      [&] { return qelInstanceOf(handle).readLineSpectrum(frame_id, positions, intensities, length); });
}

int32_t qel_read_line_spectrum_v2(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                  int32_t length) {
  return readSpectrum(-1,
                      [&] { return qelInstanceOf(handle).readLineSpectrum(frame_id, positions, intensities, length); });
}

// Adds a third output array, `widths`, to the line spectrum, and one `length` serves all three
// arrays. A failure gives 0.
int32_t qel_read_line_spectrum_with_width(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                          float* widths, int32_t length) {
  return readSpectrum(0, [&] {
    return qelInstanceOf(handle).readLineSpectrumWithWidth(frame_id, positions, intensities, widths, length);
  });
}

int32_t qel_read_line_spectrum_with_width_v2(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                             float* widths, int32_t length) {
  return readSpectrum(-1, [&] {
    return qelInstanceOf(handle).readLineSpectrumWithWidth(frame_id, positions, intensities, widths, length);
  });
}

// Fails with 0, its _v2 form with -1; the read itself is the same.
int32_t qel_read_profile_spectrum(uint64_t handle, int64_t frame_id, void* profile, int32_t length) {
  return readSpectrum(0, [&] { return qelInstanceOf(handle).readProfileSpectrum(frame_id, profile, length); });
}

int32_t qel_read_profile_spectrum_v2(uint64_t handle, int64_t frame_id, void* profile, int32_t length) {
  return readSpectrum(-1, [&] { return qelInstanceOf(handle).readProfileSpectrum(frame_id, profile, length); });
}

}  // extern "C"
