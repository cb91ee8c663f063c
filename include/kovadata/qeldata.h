#ifndef KOVADATA_QELDATA_H
#define KOVADATA_QELDATA_H

/*
 * Read access to spectrum-only analyses ("analysis.qel" with "analysis.qel_bin"): per
 * frame a line spectrum and a profile spectrum.
 *
 * Handles, threads, buffers and error texts follow the rules of kovadata.h; this
 * family keeps its own per-thread error text (qel_get_last_error_string()).
 *
 * The spectrum readers copy only when the caller's arrays hold enough elements
 * (`length`); call once with `length` 0 to learn the count.
 */

#include <stdint.h>

#include "kovadata/kova_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Opens a spectrum-only analysis folder (UTF-8 path). @return the handle; 0 on failure. */
KOVA_API uint64_t qel_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/** Closes a handle. A handle of 0 is ignored. */
KOVA_API void qel_close(uint64_t handle);

/** @return 1 when the handle reads a recalibration state of "calibration.sqlite", else 0. */
KOVA_API uint32_t qel_has_recalibrated_state(uint64_t handle);

/** The same as kova_set_num_threads(). */
KOVA_API void qel_set_num_threads(uint32_t num_threads);

/** As kova_get_last_error_string(), for the qel_ family. */
KOVA_API uint32_t qel_get_last_error_string(char* buf, uint32_t len);

/**
 * Converts fractional indices of a frame's spectra to m/z. `index_in` and `mz_out` hold
 * `count` values and may be the same array.
 *
 * @return 1 on success; 0 on failure, with `mz_out` untouched.
 */
KOVA_API uint32_t qel_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out,
                                  uint32_t count);

/** Converts m/z to fractional indices; as qel_index_to_mz(). */
KOVA_API uint32_t qel_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out,
                                  uint32_t count);

/**
 * Copies a frame's line spectrum: peak positions (m/z) and intensities, `length` elements
 * each at most.
 *
 * @return the number of peaks (copied only when `length` is at least that); 0 on failure.
 */
KOVA_API int32_t qel_read_line_spectrum(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                        int32_t length);

/** As qel_read_line_spectrum(), but -1 on failure, so that an empty spectrum can be told apart. */
KOVA_API int32_t qel_read_line_spectrum_v2(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                           int32_t length);

/** As qel_read_line_spectrum(), also copying the peak widths (m/z). */
KOVA_API int32_t qel_read_line_spectrum_with_width(uint64_t handle, int64_t frame_id, double* positions,
                                                   float* intensities, float* widths, int32_t length);

/** As qel_read_line_spectrum_with_width(), but -1 on failure. */
KOVA_API int32_t qel_read_line_spectrum_with_width_v2(uint64_t handle, int64_t frame_id, double* positions,
                                                      float* intensities, float* widths, int32_t length);

/**
 * Copies a frame's profile spectrum into `profile`, an array of `length` uint32 values.
 *
 * @return the number of profile points (copied only when `length` is at least that); 0 on failure.
 */
KOVA_API int32_t qel_read_profile_spectrum(uint64_t handle, int64_t frame_id, void* profile, int32_t length);

/** As qel_read_profile_spectrum(), but -1 on failure. */
KOVA_API int32_t qel_read_profile_spectrum_v2(uint64_t handle, int64_t frame_id, void* profile, int32_t length);

#ifdef __cplusplus
}
#endif

#endif
