#ifndef KOVADATA_KOVADATA_H
#define KOVADATA_KOVADATA_H

/*
 * Read access to the frames of an ion-mobility time-of-flight analysis folder
 * ("analysis.mox" with "analysis.mox_bin").
 *
 * Handles. kova_open_v2() returns a handle, 0 on failure. A handle is valid until
 * kova_close(); passing a closed handle is undefined. A handle serves one thread
 * at a time; separate handles may be used from separate threads at once.
 *
 * Errors. Every function that can fail returns its failure value (given below)
 * and stores a text for the calling thread, which kova_get_last_error_string()
 * returns. A successful call does not clear it. The text of one thread is never
 * seen by another, and the kova_, kova_vis_ and qel_ families have a store each.
 *
 * Buffers. Arrays passed in belong to the caller. Arrays handed to a callback
 * belong to the library and are valid only during that call.
 *
 * Frame ids are the `Id` column of the `Frames` table of "analysis.mox"; scan
 * numbers count from 0 to `NumScans` - 1 of that table.
 */

#include <stdint.h>

#include "kovadata/kova_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Pressure compensation of the mobility calibration, for kova_open_v2(). */
enum KovaPressureCompensation {
  KOVA_PRESSURE_COMPENSATION_NONE = 0,                   /**< mobilities as calibrated */
  KOVA_PRESSURE_COMPENSATION_ANALYSIS_WIDE = 1,          /**< one correction for the whole analysis */
  KOVA_PRESSURE_COMPENSATION_PER_FRAME = 2,              /**< per frame, falling back to a reference pressure */
  KOVA_PRESSURE_COMPENSATION_PER_FRAME_WITH_FALLBACK = 3 /**< the same as 2 */
};

/**
 * Opens an analysis folder. The same as kova_open_v2(path, use_recalibrated_state, 0).
 */
KOVA_API uint64_t kova_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/**
 * Opens an analysis folder for reading.
 *
 * `analysis_dir_utf8`: the folder, as a UTF-8 path. `use_recalibrated_state`: non-zero to
 * use the recalibration state of "calibration.sqlite" in that folder when there is one.
 * `pressure_compensation_strategy`: a value of enum KovaPressureCompensation.
 *
 * @return the handle; 0 on failure (see kova_get_last_error_string()).
 */
KOVA_API uint64_t kova_open_v2(const char* analysis_dir_utf8, uint32_t use_recalibrated_state,
                               int32_t pressure_compensation_strategy);

/** Closes a handle and releases everything under it. A handle of 0 is ignored. */
KOVA_API void kova_close(uint64_t handle);

/** @return 1 when the handle reads a recalibration state of "calibration.sqlite", else 0. */
KOVA_API uint32_t kova_has_recalibrated_state(uint64_t handle);

/**
 * Sets the number of threads that batch conversions of every handle use from now on
 * (process-wide). 0 means one thread.
 */
KOVA_API void kova_set_num_threads(uint32_t num_threads);

/**
 * Copies the calling thread's last error text of the kova_ family into `buf`, cut to
 * `len` - 1 bytes and always terminated; with `len` 0 nothing is written. A thread that
 * has not failed gets "<no error>".
 *
 * @return the length of the whole text plus one, whatever `len` is.
 */
KOVA_API uint32_t kova_get_last_error_string(char* buf, uint32_t len);

/**
 * Reads the scans `scan_begin` to `scan_end` - 1 of a frame, with the intensity
 * normalisation that the analysis asks for.
 *
 * The result is a sequence of 32-bit words: first one peak count per scan, then for each
 * scan its time-of-flight indices followed by its intensities. It is copied into `buffer`
 * only when `length` (bytes) is at least its size; call once with `length` 0 to learn it.
 *
 * @return the size of the result in bytes; 0 on failure, with `buffer` untouched.
 */
KOVA_API uint32_t kova_read_scans_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                     void* buffer, uint32_t length);

/** As kova_read_scans_v2(), with raw intensities (no normalisation). */
KOVA_API uint32_t kova_read_scans_internal(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                           void* buffer, uint32_t length);

/**
 * Converts fractional time-of-flight indices to m/z with the calibration of one frame.
 *
 * `index_in` and `mz_out` hold `count` values each and may be the same array.
 *
 * @return 1 on success; 0 on failure, with `mz_out` untouched.
 */
KOVA_API uint32_t kova_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out,
                                   uint32_t count);

/** Converts m/z to fractional time-of-flight indices; as kova_index_to_mz(). */
KOVA_API uint32_t kova_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out,
                                   uint32_t count);

/**
 * Converts fractional scan numbers to inverse reduced mobility 1/K0 (V s/cm^2) with the
 * mobility calibration of one frame. Input and output hold `count` values and may be the
 * same array.
 *
 * @return 1 on success; 0 on failure (elements before a failing one may be written).
 */
KOVA_API uint32_t kova_scannum_to_oneoverk0(uint64_t handle, int64_t frame_id, const double* scannum_in,
                                            double* oneoverk0_out, uint32_t count);

/** Converts 1/K0 (V s/cm^2) to fractional scan numbers; as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_oneoverk0_to_scannum(uint64_t handle, int64_t frame_id, const double* oneoverk0_in,
                                            double* scannum_out, uint32_t count);

/** Converts fractional scan numbers to ramp voltage (V); as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_scannum_to_voltage(uint64_t handle, int64_t frame_id, const double* scannum_in,
                                          double* voltage_out, uint32_t count);

/** Converts ramp voltage (V) to fractional scan numbers; as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_voltage_to_scannum(uint64_t handle, int64_t frame_id, const double* voltage_in,
                                          double* scannum_out, uint32_t count);

/**
 * Converts a collision cross section (square angstrom) of an ion with the given m/z and
 * charge to 1/K0 (V s/cm^2), for nitrogen at 305 K. Needs no handle and cannot fail.
 */
KOVA_API double kova_ccs_to_oneoverk0_for_mz(double ccs, int32_t charge, double mz);

/** The inverse of kova_ccs_to_oneoverk0_for_mz(). */
KOVA_API double kova_oneoverk0_to_ccs_for_mz(double ook0, int32_t charge, double mz);

/** A line spectrum: `id`, then `num_peaks` m/z values and intensities. */
typedef void (*KovaLineSpectrumCallback)(int64_t id, uint32_t num_peaks, const double* mz, const float* intensity);
/** As KovaLineSpectrumCallback, with the caller's `user_data`. */
typedef void (*KovaLineSpectrumCallbackV2)(int64_t id, uint32_t num_peaks, const double* mz, const float* intensity,
                                           void* user_data);
/** A profile spectrum: `id`, then one intensity per time-of-flight index from 0. */
typedef void (*KovaProfileSpectrumCallback)(int64_t id, uint32_t num_points, const int32_t* intensity);
/** As KovaProfileSpectrumCallback, with the caller's `user_data`. */
typedef void (*KovaProfileSpectrumCallbackV2)(int64_t id, uint32_t num_points, const int32_t* intensity,
                                              void* user_data);

/**
 * Sums the scans `scan_begin` to `scan_end` - 1 of a frame and centroids the result with
 * the analysis's default peak-finder resolution. Calls `callback` once, with the frame id.
 *
 * @return 1 on success; 0 on failure.
 */
KOVA_API uint32_t kova_extract_centroided_spectrum_for_frame_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                                uint32_t scan_end, KovaLineSpectrumCallbackV2 callback,
                                                                void* user_data);

/** As kova_extract_centroided_spectrum_for_frame_v2(), with a resolution from 1000 to 120000. */
KOVA_API uint32_t kova_extract_centroided_spectrum_for_frame_ext(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                                 uint32_t scan_end, double peak_finder_resolution,
                                                                 KovaLineSpectrumCallbackV2 callback, void* user_data);

/** Sums the scans of a frame into a profile spectrum; calls `callback` once. @return 1; 0 on failure. */
KOVA_API uint32_t kova_extract_profile_for_frame(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                 uint32_t scan_end, KovaProfileSpectrumCallbackV2 callback,
                                                 void* user_data);

/**
 * Reads the centroided MS/MS spectra of the given precursors (ids of the `Precursors`
 * table), summed over all frames in which each was fragmented. Calls `callback` once per
 * precursor, with the precursor id.
 *
 * @return 1 on success; 0 on failure.
 */
KOVA_API uint32_t kova_read_dromi_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                       KovaLineSpectrumCallback callback);
KOVA_API uint32_t kova_read_dromi_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                          KovaLineSpectrumCallbackV2 callback, void* user_data);

/** As kova_read_dromi_msms(), for every precursor whose parent MS1 frame is `frame_id`. */
KOVA_API uint32_t kova_read_dromi_msms_for_frame(uint64_t handle, int64_t frame_id, KovaLineSpectrumCallback callback);
KOVA_API uint32_t kova_read_dromi_msms_for_frame_v2(uint64_t handle, int64_t frame_id,
                                                    KovaLineSpectrumCallbackV2 callback, void* user_data);

/** As kova_read_dromi_msms(), delivering profile spectra. */
KOVA_API uint32_t kova_read_dromi_profile_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                               KovaProfileSpectrumCallback callback);
KOVA_API uint32_t kova_read_dromi_profile_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                                  KovaProfileSpectrumCallbackV2 callback, void* user_data);
KOVA_API uint32_t kova_read_dromi_profile_msms_for_frame(uint64_t handle, int64_t frame_id,
                                                         KovaProfileSpectrumCallback callback);
KOVA_API uint32_t kova_read_dromi_profile_msms_for_frame_v2(uint64_t handle, int64_t frame_id,
                                                            KovaProfileSpectrumCallbackV2 callback, void* user_data);

/**
 * One chromatogram to extract: the MS1 frames with `time_begin` <= time < `time_end`
 * (the `Time` column of `Frames`), each summed over the peaks whose time-of-flight index
 * lies in [floor(index of `mz_min`), ceil(index of `mz_max`)) and whose scan lies in
 * [floor(scan of `oneoverk0_max`), ceil(scan of `oneoverk0_min`)), with that frame's
 * calibrations (see kova_mz_to_index() and kova_oneoverk0_to_scannum()) and intensities
 * as kova_read_scans_v2() gives them. A reversed or NaN window, m/z, 1/K0 or time, is
 * empty: the job's points are then all 0, or there are none.
 */
typedef struct KovaChromatogramJob {
  int64_t id;
  double time_begin;
  double time_end;
  double mz_min;
  double mz_max;
  double oneoverk0_min;
  double oneoverk0_max;
} KovaChromatogramJob;

/**
 * Fills `*job` with the next job and returns 1, or returns 2 when there are no more; any
 * other value is an error that ends the extraction. After 2 it is not called again.
 */
typedef uint32_t (*KovaChromatogramJobGenerator)(KovaChromatogramJob* job, void* user_data);

/**
 * Receives the trace of one job: `num_points` MS1 frame ids in ascending time with the
 * intensity sum of each (null when `num_points` is 0). Returns 1 to go on; any other
 * value is an error that ends the extraction.
 */
typedef uint32_t (*KovaChromatogramTraceSink)(int64_t job_id, uint32_t num_points, const int64_t* frame_ids,
                                              const uint64_t* intensities, void* user_data);

/**
 * Extracts chromatograms in one pass over the MS1 frames. `generator` hands out the jobs
 * one at a time, in ascending order of `time_begin`: a job is taken in when the frame
 * time reaches its start, so one that comes after a later start misses the frames
 * before that start. Job ids need not be unique. `sink` is called exactly once for every
 * job that `generator` filled, as soon as no later frame can add to it (also when it
 * collected no points), so only the jobs in progress are held. Both callbacks run on the
 * calling thread, get `user_data`, and may use the handle; each frame is decoded on
 * another thread while the one before is summed, and nothing of the call runs after it
 * returns.
 *
 * @return 1 when every job was delivered; 0 on failure (a refusal by a callback, a
 *         damaged frame or a missing calibration), after which traces already delivered
 *         stay delivered and the rest are not.
 */
KOVA_API uint32_t kova_extract_chromatograms(uint64_t handle, KovaChromatogramJobGenerator generator,
                                             KovaChromatogramTraceSink sink, void* user_data);

#ifdef __cplusplus
}
#endif

#endif
