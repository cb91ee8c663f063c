#ifndef KOVADATA_KOVAVISUALIZATION_H
#define KOVADATA_KOVAVISUALIZATION_H

/*
 * Heat-map projections of an analysis, computed in the background.
 *
 * Jobs. A projection handle owns one worker thread. kova_vis_calculate_async() starts
 * a job, cancelling and joining the one before. The worker adds the MS1 frames of the
 * job's retention-time range in passes of increasing density (every 512th frame, then
 * every 64th, every 8th and finally every frame), so an early copy already spans the
 * whole time range coarsely. A job is running from its start until the worker has
 * added all its frames, was cancelled, or failed; then it has completed. While no job
 * is running, the handle holds no transaction on the analysis's databases between calls
 * (see kovadata.h).
 *
 * State. kova_vis_get_state() tells the latest job's id, its progress and whether it
 * has completed. A job that ran to its end or was cancelled reads progress 1. A job
 * that failed, at its start or on a frame, reads completed with progress below 1, and
 * until the next start every wait returns 0 with that failure's text. A new handle
 * reads job id 0, progress 1, completed.
 *
 * Threads. Any thread may call any function of a handle at any time, also while a
 * job runs, except kova_vis_close(), after which the handle must not be used by any
 * thread. Copies wait for the addition of at most one frame and show what has been
 * added so far. A child made by fork() may use a handle that never had a job, or one on
 * which kova_vis_wait_complete() or kova_vis_cancel() was called after its latest start
 * had returned, and returned before the fork, in either case only if no thread of the
 * parent was inside the handle at the fork. It must not use any other projection
 * handle: the parent's worker may still have been inside it at the fork (see
 * kovadata.h).
 *
 * Images. Each image is an array of floats of width x height cells: cell (x, y) lies
 * at x * height + y, so one column of y values is contiguous. In the names below the
 * first axis is y and the second x: the rt x mobility image has retention-time rows as
 * y and mobility bins as x, the rt x m/z image retention-time rows and m/z bins, the
 * mobility x m/z image mobility bins and m/z bins. Retention-time rows grow with time;
 * mobility bins grow with 1/K0; m/z bins with m/z. A cell holds the mean intensity of
 * its bin; bins that no core position falls into take the value of their neighbours.
 *
 * Copies. A copy is made only when the caller's `capacity` (elements) suffices, and
 * the needed count is returned either way; a null buffer copies nothing.
 *
 * Errors follow kovadata.h, with this family's own per-thread text
 * (kova_vis_get_last_error_string()).
 */

#include <stdint.h>

#include "kovadata/kova_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Intensity scale of images and plots. */
typedef enum kova_vis_transformation {
  KOVA_VIS_LINEAR = 0,
  KOVA_VIS_SQRT = 1,
  KOVA_VIS_LOG = 2
} kova_vis_transformation;

/** One line segment of a plot, in pixels. */
typedef struct kova_vis_line {
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
} kova_vis_line;

/**
 * Opens an analysis folder (UTF-8 path) for projections, with a reader of its own.
 * `use_recalibrated_state`: non-zero to use the newest complete recalibration state of
 * "calibration.sqlite". Mobility calibrations are compensated for pressure across the
 * whole analysis.
 *
 * @return the handle; 0 on failure.
 */
KOVA_API uint64_t kova_vis_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/** Cancels any job, joins the worker and closes the handle. A handle of 0 is ignored. */
KOVA_API void kova_vis_close(uint64_t handle);

/**
 * Starts a projection job, cancelling the running one.
 *
 * `ranges`: 6 finite values: retention time low and high (s), 1/K0 low and high
 * (V s/cm^2), m/z low and high. `side_lengths`: 6 values, each 1 to 65535: the rt x
 * mobility image's rt and mobility sizes, the rt x m/z image's rt and m/z sizes, and the
 * mobility x m/z image's mobility and m/z sizes.
 *
 * The MS1 frames with low <= time <= high are added. The time images cover the rows
 * from the nearest MS1 frame before the range to the nearest one after it (each looked
 * for up to 10 s beyond the range; the first or last frame of the range where there is
 * none): rows outside stay 0, and while the first pass runs, so do the rows from the
 * latest added frame on.
 *
 * @return the job id (1 for the first job of the handle, one more for each start, also
 *         a failed one); 0 on failure, which counts as a failed job (see above).
 */
KOVA_API int64_t kova_vis_calculate_async(uint64_t handle, const double* ranges, const uint32_t* side_lengths);

/**
 * Cancels the running job and waits for the worker to stop; without a running job it
 * changes nothing. A cancelled job reads completed with progress 1. @return 1; 0 on failure.
 */
KOVA_API uint32_t kova_vis_cancel(uint64_t handle);

/**
 * Waits up to `timeout_ms` (0: not at all) for a completion signal and takes it. Each
 * job's end gives one; signals nobody took collapse into one, which a new start leaves
 * in place, so a wait right after a start may return at once: read the state to learn
 * what happened.
 *
 * @return 1, also after a timeout; 0 on failure, and while the latest job has failed.
 */
KOVA_API uint32_t kova_vis_wait(uint64_t handle, uint32_t timeout_ms);

/**
 * Waits until the latest job has completed; returns at once when none runs.
 *
 * @return 1; 0 on failure, and when the latest job has failed.
 */
KOVA_API uint32_t kova_vis_wait_complete(uint64_t handle);

/**
 * Reads the latest job's id, its progress (0 to 1, the share of its frames added) and
 * whether it has completed (1) or runs (0). Null pointers are skipped. @return 1; 0 on failure.
 */
KOVA_API uint32_t kova_vis_get_state(uint64_t handle, int64_t* job_id, float* progress, uint8_t* completed);

/**
 * Copies the retention time x mobility image (side lengths 1 and 0 as width and height).
 * @return its number of floats, 0 before the first job; 0 on failure.
 */
KOVA_API uint32_t kova_vis_get_image_rt_mob(uint64_t handle, kova_vis_transformation transformation, float* image,
                                            uint32_t capacity);
/** As kova_vis_get_image_rt_mob(), for the retention time x m/z image (side lengths 3 and 2). */
KOVA_API uint32_t kova_vis_get_image_rt_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                           uint32_t capacity);
/** As kova_vis_get_image_rt_mob(), for the mobility x m/z image (side lengths 5 and 4). */
KOVA_API uint32_t kova_vis_get_image_mob_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                            uint32_t capacity);

/**
 * Draws the summed spectrum into a `width` x `height` pixel plot and copies its line
 * segments into `lines` when `capacity` suffices. The m/z range spans x pixels 0 to
 * `width`; the transformed intensities from that of 0 to that of the largest span
 * y pixels 0 to `height`.
 *
 * @return the number of segments; 0 on failure.
 */
KOVA_API uint32_t kova_vis_get_spectrum_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                  kova_vis_transformation transformation, kova_vis_line* lines,
                                                  uint32_t capacity);
/** As kova_vis_get_spectrum_line_plot(), for the mobilogram over the 1/K0 range. */
KOVA_API uint32_t kova_vis_get_mobilogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                    kova_vis_transformation transformation, kova_vis_line* lines,
                                                    uint32_t capacity);
/** As kova_vis_get_spectrum_line_plot(), for the chromatogram over the retention-time range. */
KOVA_API uint32_t kova_vis_get_chromatogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                      kova_vis_transformation transformation, kova_vis_line* lines,
                                                      uint32_t capacity);

/** As kova_get_last_error_string(), for the kova_vis_ family. */
KOVA_API uint32_t kova_vis_get_last_error_string(char* buf, uint32_t len);

#ifdef __cplusplus
}
#endif

#endif
