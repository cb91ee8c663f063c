/*
 * Hands each call on to the matching projection export and returns its result as it is, keeping no
 * state. The transformation travels as a plain int32_t and becomes the enumeration only here, on
 * the C side of the call.
 */
#include "c_caller.h"

uint32_t c_vis_image_rt_mob(uint64_t handle, int32_t transformation, float* image, uint32_t capacity) {
  /* The cast checks no range. C leaves the enumeration's integer type to the compiler, so where
     that is unsigned int, -1 arrives as 4294967295. */
  return kova_vis_get_image_rt_mob(handle, (kova_vis_transformation)transformation, image, capacity);
}

uint32_t c_vis_image_rt_mz(uint64_t handle, int32_t transformation, float* image, uint32_t capacity) {
  return kova_vis_get_image_rt_mz(handle, (kova_vis_transformation)transformation, image, capacity);
}

uint32_t c_vis_image_mob_mz(uint64_t handle, int32_t transformation, float* image, uint32_t capacity) {
  return kova_vis_get_image_mob_mz(handle, (kova_vis_transformation)transformation, image, capacity);
}

uint32_t c_vis_spectrum_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                  kova_vis_line* lines, uint32_t capacity) {
  /* Width and height stay signed and unclamped, so zero and negative sizes reach the export too. */
  return kova_vis_get_spectrum_line_plot(handle, width, height, (kova_vis_transformation)transformation, lines,
                                         capacity);
}

uint32_t c_vis_mobilogram_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                    kova_vis_line* lines, uint32_t capacity) {
  return kova_vis_get_mobilogram_line_plot(handle, width, height, (kova_vis_transformation)transformation, lines,
                                           capacity);
}

uint32_t c_vis_chromatogram_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                      kova_vis_line* lines, uint32_t capacity) {
  /* The capacity goes through unscaled, in the export's own unit, and the lines are written
     straight into the caller's array. */
  return kova_vis_get_chromatogram_line_plot(handle, width, height, (kova_vis_transformation)transformation, lines,
                                             capacity);
}
