#pragma once

// Calls that only a C client can make: C passes any int where the interface
// names an enumeration, which C++ code cannot do without undefined behaviour.
// The fuzzers call the projection family through these as well.

#include <stdint.h>

#include "kovadata/kovavisualization.h"

#ifdef __cplusplus
extern "C" {
#endif

uint32_t c_vis_image_rt_mob(uint64_t handle, int32_t transformation, float* image, uint32_t capacity);
uint32_t c_vis_image_rt_mz(uint64_t handle, int32_t transformation, float* image, uint32_t capacity);
uint32_t c_vis_image_mob_mz(uint64_t handle, int32_t transformation, float* image, uint32_t capacity);
uint32_t c_vis_spectrum_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                  kova_vis_line* lines, uint32_t capacity);
uint32_t c_vis_mobilogram_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                    kova_vis_line* lines, uint32_t capacity);
uint32_t c_vis_chromatogram_line_plot(uint64_t handle, int32_t width, int32_t height, int32_t transformation,
                                      kova_vis_line* lines, uint32_t capacity);

#ifdef __cplusplus
}
#endif
