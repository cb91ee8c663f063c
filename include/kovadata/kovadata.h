#ifndef KOVADATA_KOVADATA_H
#define KOVADATA_KOVADATA_H

/*
 * Read access to the frames of an ion-mobility time-of-flight analysis folder
 * ("analysis.mox" with "analysis.mox_bin"). The library only reads; it never writes to
 * the folder, though the database engine may on its own. Where it may write a database,
 * it rolls back and deletes a journal that a crashed writer left beside it, which changes
 * the database's file. Beside a database in WAL mode, in a folder it may write, it creates
 * "-wal" and "-shm" files while the database is open; at the last close, where it may
 * write the database, it copies the "-wal" file's commits into it and deletes both, and
 * otherwise leaves them.
 *
 * Handles. kova_open_v2() returns a handle, 0 on failure. A handle is valid until
 * kova_close(); passing a closed handle is undefined, and 0 fails with a stored text. A
 * handle serves one thread at a time; separate handles may be used from separate
 * threads at once. Between calls a handle holds no read or write transaction on the
 * folder's databases, and a projection handle none while it has no job running (see
 * kovavisualization.h), so another process may write to them meanwhile; nothing is
 * promised about what later calls read of such writes.
 *
 * Fork and exit. A child made by fork() may open analyses, read and convert, whatever
 * the parent's other threads were doing in the library at the fork; it converts on one
 * thread unless it sets a size with kova_set_num_threads(). A handle that a thread of
 * the parent was using at the fork must not be used in the child. fork() waits until no
 * other thread is inside a database call of the library. On a database that another
 * connection (most often of another process) has locked, such a call waits up to its
 * busy timeout: 15 s, but 60 s for the first queries on "calibration.sqlite" of an open
 * that asks for the recalibrated state. So on a locked database fork() may wait about
 * 60 s, and one busy timeout longer for each change that another connection makes
 * meanwhile to the database's schema (a new or dropped table, index or view, or a
 * VACUUM, for instance). fork() from a signal handler is not supported (current POSIX
 * no longer counts it as async-signal-safe): if the handler interrupted a thread inside
 * the library or inside the database engine, fork() may wait for ever. In a child,
 * reads of a database file that the parent had open in the library at the fork, through
 * an inherited handle or a new one, may share the database engine's record of that
 * file's locks with the parent's connection, and so are not guarded by a file lock
 * against another process writing the file meanwhile. A process may exit, by exit() or
 * by returning from main(), while other threads are inside the library.
 *
 * Errors. Every function that can fail returns its failure value (given below) and
 * stores a text for the calling thread, which kova_get_last_error_string() returns. A
 * successful call does not clear it. The text of one thread is never seen by another,
 * and the kova_, kova_vis_ and qel_ families have a store each.
 *
 * Buffers. Arrays passed in belong to the caller and are not kept after the call; the
 * caller sizes them as each function says. Arrays handed to a callback belong to the
 * library and are valid only during that call. On failure, output arrays are untouched
 * unless the function says otherwise.
 *
 * Frames and scans. The frame list lives in the SQLite table `Frames` of "analysis.mox",
 * which a client reads itself (no call lists frames): a row per frame with its id `Id`,
 * its number of scans `NumScans`, its `MsMsType` (0 for MS1 frames) and its retention
 * time `Time` in s. Scan numbers count from 0 to `NumScans` - 1, and scan ranges are
 * half-open, `scan_begin` to `scan_end` - 1, so a whole frame is 0 to `NumScans`. The
 * tables and binary layouts are described in share/doc/kovadata/formats.md under the
 * install prefix.
 *
 * Units. Time-of-flight indices are the digitizer bins of kova_read_scans_v2();
 * conversions take fractional indices and scan numbers as doubles. m/z in Th, 1/K0 in
 * V s/cm^2, voltages in V, collision cross sections in square angstrom, times in s.
 */

#include <stdint.h>

#include "kovadata/kova_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/**
 * Pressure compensation of the mobility calibration, for kova_open_v2(). It applies to
 * the analysis's own mobility calibrations; those of a recalibration state are used as
 * stored.
 */
enum KovaPressureCompensation {
  KOVA_PRESSURE_COMPENSATION_NONE = 0,                   /**< mobilities as calibrated */
  KOVA_PRESSURE_COMPENSATION_ANALYSIS_WIDE = 1,          /**< one correction for the whole analysis */
  KOVA_PRESSURE_COMPENSATION_PER_FRAME = 2,              /**< per frame, falling back to a reference pressure */
  KOVA_PRESSURE_COMPENSATION_PER_FRAME_WITH_FALLBACK = 3 /**< the same as 2 */
};

/** Opens an analysis folder. The same as kova_open_v2(analysis_dir_utf8, use_recalibrated_state, 0). */
KOVA_API uint64_t kova_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/**
 * Opens an analysis folder for reading.
 *
 * `analysis_dir_utf8`: the folder, as a NUL-terminated UTF-8 path; the caller keeps it.
 * `use_recalibrated_state`: non-zero to use the newest complete recalibration state of
 * "calibration.sqlite" in that folder; without one the analysis's own calibration is
 * used (see kova_has_recalibrated_state()). `pressure_compensation_strategy`: a value of
 * enum KovaPressureCompensation.
 *
 * @return the handle, to be released with kova_close(); 0 on failure: a null or invalid
 *         UTF-8 path, an unknown strategy, a missing file, an unsupported schema or
 *         layout, or an unreadable calibration.
 */
KOVA_API uint64_t kova_open_v2(const char* analysis_dir_utf8, uint32_t use_recalibrated_state,
                               int32_t pressure_compensation_strategy);

/** Closes a handle and releases everything under it. A handle of 0 is ignored. Cannot fail. */
KOVA_API void kova_close(uint64_t handle);

/**
 * @return 1 when the handle reads a recalibration state of "calibration.sqlite", else 0;
 *         0 also for the handle 0, with a stored text.
 */
KOVA_API uint32_t kova_has_recalibrated_state(uint64_t handle);

/**
 * Sets the number of threads that batch conversions of every handle of every family use
 * from now on (process-wide; the same as qel_set_num_threads()). 0 means one thread;
 * values above four per hardware thread are cut to that. Cannot fail.
 */
KOVA_API void kova_set_num_threads(uint32_t num_threads);

/**
 * Copies the calling thread's last error text of the kova_ family into `buf`, cut to
 * `len` - 1 bytes and always terminated; with `len` 0 nothing is written, and `buf` may
 * be null. A thread that has not failed gets "<no error>". Cannot fail.
 *
 * @return the length of the whole text plus one, whatever `len` is, so a second call
 *         with that `len` gets all of it.
 */
KOVA_API uint32_t kova_get_last_error_string(char* buf, uint32_t len);

/**
 * Reads the scans `scan_begin` to `scan_end` - 1 of a frame, with the intensity
 * normalisation that the analysis asks for.
 *
 * The result is a sequence of uint32 words: first one peak count per scan, then for each
 * scan its time-of-flight indices followed by their intensities, in stored order;
 * 4 * (`scan_end` - `scan_begin` + 2 * peaks) bytes in all. It is copied into `buffer`
 * only when `length` (bytes) is at least its size; call once with `length` 0 (and `buffer`
 * null) to learn it. Each call decodes the range again.
 *
 * @return the size of the result in bytes; 0 on failure (`scan_end` <= `scan_begin`, an
 *         unknown frame, scans beyond the frame, damaged data, or a result of 4 GiB or
 *         more), with `buffer` untouched.
 */
KOVA_API uint32_t kova_read_scans_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                     void* buffer, uint32_t length);

/** As kova_read_scans_v2(), with the intensities as stored (no normalisation). */
KOVA_API uint32_t kova_read_scans_internal(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                           void* buffer, uint32_t length);

/**
 * Converts fractional time-of-flight indices to m/z with the calibration of one frame.
 * The handle keeps the last frame's calibration, which may be a lookup table within
 * 1e-6 m/z of it; batches of 100 values or more run on the threads of
 * kova_set_num_threads().
 *
 * `index_in` and `mz_out` hold `count` values each and may be the same array; with
 * `count` 0 nothing is read or looked up.
 *
 * @return 1 on success; 0 on failure (an unknown frame, a missing or damaged
 *         calibration, a null array), with `mz_out` untouched.
 */
KOVA_API uint32_t kova_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out,
                                   uint32_t count);

/** Converts m/z to fractional time-of-flight indices; as kova_index_to_mz(). */
KOVA_API uint32_t kova_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out,
                                   uint32_t count);

/**
 * Converts fractional scan numbers to 1/K0 with the mobility calibration of one frame,
 * pressure-compensated as the handle was opened. Input and output hold `count` values and
 * may be the same array; with `count` 0 nothing is read or looked up.
 *
 * @return 1 on success; 0 on failure (an unknown frame, a missing or damaged mobility
 *         calibration, a null array); values before a failing one may be written.
 */
KOVA_API uint32_t kova_scannum_to_oneoverk0(uint64_t handle, int64_t frame_id, const double* scannum_in,
                                            double* oneoverk0_out, uint32_t count);

/** Converts 1/K0 to fractional scan numbers; as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_oneoverk0_to_scannum(uint64_t handle, int64_t frame_id, const double* oneoverk0_in,
                                            double* scannum_out, uint32_t count);

/** Converts fractional scan numbers to the ramp voltage; as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_scannum_to_voltage(uint64_t handle, int64_t frame_id, const double* scannum_in,
                                          double* voltage_out, uint32_t count);

/** Converts the ramp voltage to fractional scan numbers; as kova_scannum_to_oneoverk0(). */
KOVA_API uint32_t kova_voltage_to_scannum(uint64_t handle, int64_t frame_id, const double* voltage_in,
                                          double* scannum_out, uint32_t count);

/**
 * Converts the collision cross section `ccs` of an ion of the given `mz` and `charge` to
 * 1/K0, for nitrogen at 305 K (Mason-Schamp). Needs no handle and cannot fail; charge 0
 * gives infinity and input out of range gives NaN.
 */
KOVA_API double kova_ccs_to_oneoverk0_for_mz(double ccs, int32_t charge, double mz);

/** The inverse of kova_ccs_to_oneoverk0_for_mz(): the cross section of 1/K0 `ook0`; charge 0 gives 0. */
KOVA_API double kova_oneoverk0_to_ccs_for_mz(double ook0, int32_t charge, double mz);

/**
 * A line spectrum: `id`, then `num_peaks` m/z values and their intensities (the sum over
 * each peak's window). The arrays belong to the library and last for the call only.
 */
typedef void (*KovaLineSpectrumCallback)(int64_t id, uint32_t num_peaks, const double* mz, const float* intensity);
/** As KovaLineSpectrumCallback, with the caller's `user_data` passed through unchanged. */
typedef void (*KovaLineSpectrumCallbackV2)(int64_t id, uint32_t num_peaks, const double* mz, const float* intensity,
                                           void* user_data);
/**
 * A profile spectrum: `id`, then one intensity per time-of-flight index from 0. The array
 * belongs to the library and lasts for the call only.
 */
typedef void (*KovaProfileSpectrumCallback)(int64_t id, uint32_t num_points, const int32_t* intensity);
/** As KovaProfileSpectrumCallback, with the caller's `user_data` passed through unchanged. */
typedef void (*KovaProfileSpectrumCallbackV2)(int64_t id, uint32_t num_points, const int32_t* intensity,
                                              void* user_data);

/*
 * The spectrum functions below call their callback on the calling thread, before they
 * return; the callback must not use the same handle. A failure after some calls returns
 * 0, and the spectra delivered stay delivered.
 */

/**
 * Sums the scans `scan_begin` to `scan_end` - 1 of a frame and centroids the result with
 * the analysis's default peak-finder resolution (40000 unless the analysis gives one).
 * Calls `callback` once, with the frame id.
 *
 * @return 1 on success; 0 on failure (a null callback, an unknown frame, `scan_end` beyond
 *         the frame's scans or below `scan_begin`, damaged data or calibration).
 */
KOVA_API uint32_t kova_extract_centroided_spectrum_for_frame_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                                uint32_t scan_end, KovaLineSpectrumCallbackV2 callback,
                                                                void* user_data);

/**
 * As kova_extract_centroided_spectrum_for_frame_v2(), with the resolution
 * `peak_finder_resolution`, 1000 to 120000 (outside, or NaN, fails).
 */
KOVA_API uint32_t kova_extract_centroided_spectrum_for_frame_ext(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                                 uint32_t scan_end, double peak_finder_resolution,
                                                                 KovaLineSpectrumCallbackV2 callback, void* user_data);

/**
 * Sums the scans of a frame into a profile spectrum; calls `callback` once, with the frame
 * id. @return 1; 0 on failure, as kova_extract_centroided_spectrum_for_frame_v2().
 */
KOVA_API uint32_t kova_extract_profile_for_frame(uint64_t handle, int64_t frame_id, uint32_t scan_begin,
                                                 uint32_t scan_end, KovaProfileSpectrumCallbackV2 callback,
                                                 void* user_data);

/**
 * Reads the centroided MS/MS spectra of the given precursors (`num_precursors` ids of the
 * `Precursors` table, in `precursors`), each summed over all frames in which it was
 * fragmented and converted with the calibration of its parent frame. Calls `callback`
 * once per precursor found, with the precursor id; unknown ids are skipped. With
 * `num_precursors` 0, `precursors` and `callback` may be null and nothing is called.
 *
 * @return 1 on success; 0 on failure (a null array or callback, an analysis without
 *         precursors, damaged data or calibration).
 */
KOVA_API uint32_t kova_read_dromi_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                       KovaLineSpectrumCallback callback);
/** As kova_read_dromi_msms(), with `user_data` passed to the callback. */
KOVA_API uint32_t kova_read_dromi_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                          KovaLineSpectrumCallbackV2 callback, void* user_data);

/**
 * As kova_read_dromi_msms(), for every precursor whose parent MS1 frame is `frame_id`; a
 * frame without precursors succeeds without a call.
 */
KOVA_API uint32_t kova_read_dromi_msms_for_frame(uint64_t handle, int64_t frame_id, KovaLineSpectrumCallback callback);
/** As kova_read_dromi_msms_for_frame(), with `user_data`; `callback` must not be null. */
KOVA_API uint32_t kova_read_dromi_msms_for_frame_v2(uint64_t handle, int64_t frame_id,
                                                    KovaLineSpectrumCallbackV2 callback, void* user_data);

/** As kova_read_dromi_msms(), delivering the summed profile spectra. */
KOVA_API uint32_t kova_read_dromi_profile_msms(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                               KovaProfileSpectrumCallback callback);
/** As kova_read_dromi_profile_msms(), with `user_data`. */
KOVA_API uint32_t kova_read_dromi_profile_msms_v2(uint64_t handle, const int64_t* precursors, uint32_t num_precursors,
                                                  KovaProfileSpectrumCallbackV2 callback, void* user_data);
/** As kova_read_dromi_msms_for_frame(), delivering the summed profile spectra. */
KOVA_API uint32_t kova_read_dromi_profile_msms_for_frame(uint64_t handle, int64_t frame_id,
                                                         KovaProfileSpectrumCallback callback);
/** As kova_read_dromi_profile_msms_for_frame(), with `user_data`; `callback` must not be null. */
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
