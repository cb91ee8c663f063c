#pragma once

#include <cstdint>

#include <boost/filesystem/path.hpp>

#include "foundation/logger/logger.h"
#include "kova-data-reader/mox_reader.h"
#include "kovadata/kovavisualization.h"
#include "kovadata/projection_engine.h"

namespace ovra::io::kova::projection {

enum class ImageDimension : std::int32_t { RtMob = 0, RtMz = 1, MobMz = 2 };
enum class ProjectionType : std::int32_t { Spectrum = 0, Mobilogram = 1, Chromatogram = 2 };

// The object behind a projection handle: an analysis opened for projections,
// and the engine that computes them. Copies of images and plots may be made
// from any thread while a job runs; each shows the frames added so far.
class Instance {
 public:
  static constexpr const char* kLoggerName = "ovra.io.kovavisualization_dll";

  // Opens the analysis with its own reader: the recalibrated state on request,
  // exact m/z calibrations and the analysis-wide pressure compensation.
  Instance(const boost::filesystem::path& folder, bool useRecalibratedState);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  ProjectionEngine& engine() { return engine_; }

  // Copy the image or plot into `buffer` when `capacity` elements suffice and
  // return the number of elements either way. Throw std::invalid_argument for
  // an unknown transformation, dimension or type.
  std::uint32_t getImage(ImageDimension dimension, std::int32_t transformation, float* buffer,
                         std::uint32_t capacity) const;
  std::uint32_t getProjectionPlot(ProjectionType type, std::int32_t width, std::int32_t height,
                                  std::int32_t transformation, kova_vis_line* buffer, std::uint32_t capacity) const;

 private:
  logging::Logger logger_;
  MoxReader reader_;
  ProjectionEngine engine_;
};

}  // namespace ovra::io::kova::projection
