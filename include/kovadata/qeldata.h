#ifndef KOVADATA_QELDATA_H
#define KOVADATA_QELDATA_H

/*
 * Read access to spectrum-only analyses ("analysis.qel" with "analysis.qel_bin"): per
 * frame a line spectrum (m/z, intensity and, in some analyses, peak width) and a profile
 * spectrum (one intensity per profile point). Which of them an analysis holds is in its
 * `GlobalMetadata` (see share/doc/kovadata/formats.md under the install prefix); asking
 * for a part it lacks fails.
 *
 * Handles, threads, buffers and error texts follow the rules of kovadata.h; this
 * family keeps its own per-thread error text (qel_get_last_error_string()). Frame ids
 * are the `Id` column of the `Frames` table of "analysis.qel".
 *
 * The spectrum readers copy into the caller's arrays only when each holds at least the
 * result's number of elements (`length`); call once with `length` 0 (and null arrays) to
 * learn the count, then again with arrays of that size. Each call reads the spectrum
 * again unless it is the one read last. The plain readers return 0 both for an empty
 * spectrum and on failure; the _v2 readers return -1 on failure.
 */

#include <stdint.h>

#include "kovadata/kova_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/**
 * Opens a spectrum-only analysis folder: a NUL-terminated UTF-8 path, kept by the caller.
 * `use_recalibrated_state`: non-zero to use the newest complete recalibration state of
 * "calibration.sqlite" when there is one, as kova_open_v2().
 *
 * @return the handle, to be released with qel_close(); 0 on failure (a null or invalid
 *         path, missing files, an analysis that is not spectrum-only, an unsupported
 *         schema).
 */
KOVA_API uint64_t qel_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/** Closes a handle and releases everything under it. A handle of 0 is ignored. Cannot fail. */
KOVA_API void qel_close(uint64_t handle);

/**
 * @return 1 when the handle reads a recalibration state of "calibration.sqlite", else 0;
 *         0 also for the handle 0, with a stored text.
 */
KOVA_API uint32_t qel_has_recalibrated_state(uint64_t handle);

/** The same as kova_set_num_threads(): the setting is one for all families. */
KOVA_API void qel_set_num_threads(uint32_t num_threads);

/** As kova_get_last_error_string(), for the qel_ family. */
KOVA_API uint32_t qel_get_last_error_string(char* buf, uint32_t len);

/**
 * Converts fractional indices of a frame's profile spectrum to m/z with the frame's
 * calibration at the frame's temperatures; from a recalibration state, with the state's
 * reference calibration of the frame's polarity. Looked up anew on every call. `index_in`
 * and `mz_out` hold `count` values and may be the same array; with `count` 0 nothing is
 * read or looked up.
 *
 * @return 1 on success; 0 on failure (an unknown frame, a missing or damaged calibration,
 *         a null array), with `mz_out` untouched.
 */
KOVA_API uint32_t qel_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out,
                                  uint32_t count);

/** Converts m/z to fractional indices; as qel_index_to_mz(). */
KOVA_API uint32_t qel_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out,
                                  uint32_t count);

/**
 * Copies a frame's line spectrum: peak positions (m/z) into `positions` and intensities
 * into `intensities`, each an array of `length` elements, when `length` is at least the
 * number of peaks (a negative `length` never copies).
 *
 * @return the number of peaks, copied or not; 0 on failure (an unknown frame, an
 *         analysis without line spectra, damaged data, null arrays that would be written).
 */
KOVA_API int32_t qel_read_line_spectrum(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                        int32_t length);

/** As qel_read_line_spectrum(), but -1 on failure, so that an empty spectrum can be told apart. */
KOVA_API int32_t qel_read_line_spectrum_v2(uint64_t handle, int64_t frame_id, double* positions, float* intensities,
                                           int32_t length);

/**
 * As qel_read_line_spectrum(), also copying the peak widths (m/z) into `widths`, an array
 * of `length` elements. Fails on an analysis without peak widths.
 */
KOVA_API int32_t qel_read_line_spectrum_with_width(uint64_t handle, int64_t frame_id, double* positions,
                                                   float* intensities, float* widths, int32_t length);

/** As qel_read_line_spectrum_with_width(), but -1 on failure. */
KOVA_API int32_t qel_read_line_spectrum_with_width_v2(uint64_t handle, int64_t frame_id, double* positions,
                                                      float* intensities, float* widths, int32_t length);

/**
 * Copies a frame's profile spectrum into `profile`, an array of `length` uint32 values, when
 * `length` is at least the number of profile points; value i is the intensity at index i.
 *
 * @return the number of profile points, copied or not; 0 on failure (an unknown frame, an
 *         analysis without profile spectra, damaged data, a null array that would be written).
 */
KOVA_API int32_t qel_read_profile_spectrum(uint64_t handle, int64_t frame_id, void* profile, int32_t length);

/** As qel_read_profile_spectrum(), but -1 on failure. */
KOVA_API int32_t qel_read_profile_spectrum_v2(uint64_t handle, int64_t frame_id, void* profile, int32_t length);

#ifdef __cplusplus
}
#endif

#endif
