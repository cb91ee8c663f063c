#ifndef KOVADATA_KOVAVISUALIZATION_H
#define KOVADATA_KOVAVISUALIZATION_H

/*
 * Heat-map projections of an analysis, computed in the background.
 *
 * A projection handle owns one worker thread. kova_vis_calculate_async() starts a job
 * (cancelling the one before); the worker adds the MS1 frames of the chosen retention-
 * time range in passes of increasing density. Meanwhile any thread may poll the state,
 * wait, and copy images and line plots, which show what has been added so far.
 *
 * Images are row-major arrays of floats; copies are made only when the caller's
 * `capacity` (elements) suffices, and the needed count is returned either way.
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

/** Opens an analysis folder (UTF-8 path) for projections. @return the handle; 0 on failure. */
KOVA_API uint64_t kova_vis_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state);

/** Cancels any job, joins the worker and closes the handle. A handle of 0 is ignored. */
KOVA_API void kova_vis_close(uint64_t handle);

/**
 * Starts a projection job, cancelling the running one.
 *
 * `ranges`: 6 values: retention time low and high (s), 1/K0 low and high (V s/cm^2),
 * m/z low and high. `side_lengths`: 6 values, each 1 to 65535: the rt x mobility image's
 * rt and mobility sizes, the rt x m/z image's rt and m/z sizes, and the mobility x m/z
 * image's mobility and m/z sizes.
 *
 * @return the job id (1 for the first job of the handle); 0 on failure.
 */
KOVA_API int64_t kova_vis_calculate_async(uint64_t handle, const double* ranges, const uint32_t* side_lengths);

/** Cancels the running job and waits for the worker to stop. @return 1; 0 on failure. */
KOVA_API uint32_t kova_vis_cancel(uint64_t handle);

/** Waits up to `timeout_ms` for the job to complete. @return 1, also after a timeout; 0 on failure. */
KOVA_API uint32_t kova_vis_wait(uint64_t handle, uint32_t timeout_ms);

/** Waits until the job has completed. @return 1; 0 on failure (also when the job failed). */
KOVA_API uint32_t kova_vis_wait_complete(uint64_t handle);

/** Reads the latest job's id, its progress (0 to 1) and whether it has completed. @return 1; 0 on failure. */
KOVA_API uint32_t kova_vis_get_state(uint64_t handle, int64_t* job_id, float* progress, uint8_t* completed);

/** Copies the retention time x mobility image. @return its number of floats; 0 on failure. */
KOVA_API uint32_t kova_vis_get_image_rt_mob(uint64_t handle, kova_vis_transformation transformation, float* image,
                                            uint32_t capacity);
/** Copies the retention time x m/z image. @return its number of floats; 0 on failure. */
KOVA_API uint32_t kova_vis_get_image_rt_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                           uint32_t capacity);
/** Copies the mobility x m/z image. @return its number of floats; 0 on failure. */
KOVA_API uint32_t kova_vis_get_image_mob_mz(uint64_t handle, kova_vis_transformation transformation, float* image,
                                            uint32_t capacity);

/**
 * Draws the summed spectrum into a `width` x `height` pixel plot and copies its line
 * segments into `lines`, `capacity` segments at most. @return the number of segments; 0 on failure.
 */
KOVA_API uint32_t kova_vis_get_spectrum_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                  kova_vis_transformation transformation, kova_vis_line* lines,
                                                  uint32_t capacity);
/** As kova_vis_get_spectrum_line_plot(), for the mobilogram. */
KOVA_API uint32_t kova_vis_get_mobilogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                    kova_vis_transformation transformation, kova_vis_line* lines,
                                                    uint32_t capacity);
/** As kova_vis_get_spectrum_line_plot(), for the chromatogram. */
KOVA_API uint32_t kova_vis_get_chromatogram_line_plot(uint64_t handle, int32_t width, int32_t height,
                                                      kova_vis_transformation transformation, kova_vis_line* lines,
                                                      uint32_t capacity);

/** As kova_get_last_error_string(), for the kova_vis_ family. */
KOVA_API uint32_t kova_vis_get_last_error_string(char* buf, uint32_t len);

#ifdef __cplusplus
}
#endif

#endif
