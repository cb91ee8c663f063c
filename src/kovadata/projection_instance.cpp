#include "kovadata/projection_instance.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "calibration-reader/calibration_state_selector.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/logger/log_record.h"

namespace ovra::io::kova::projection {
namespace {

using algorithm::kova_projections::Image;
using algorithm::kova_projections::LinePlot;
using algorithm::kova_projections::ProjectionCalcCore;
using algorithm::kova_projections::Transformation;

constexpr std::uint64_t kMaxElements = std::numeric_limits<std::uint32_t>::max();

std::optional<io::calibration::CalibrationStateSelector> selectorFor(bool useRecalibratedState) {
  if (!useRecalibratedState) return std::nullopt;
  return io::calibration::makeDefaultCalibrationStateSelector();
}

[[noreturn]] void throwUnsupported(const char* what, std::int32_t value) {
  OVRA_THROW_LOCATED(std::invalid_argument(std::string(what) + std::to_string(value)));
}

Transformation toTransformation(std::int32_t value) {
  switch (value) {
    case KOVA_VIS_LINEAR:
      return Transformation::None;
    case KOVA_VIS_SQRT:
      return Transformation::SquareRoot;
    case KOVA_VIS_LOG:
      return Transformation::Logarithm;
    default:
      throwUnsupported("Unsupported transformation type: ", value);
  }
}

std::uint32_t checkedCount(std::size_t count) {
  if (count > kMaxElements) OVRA_THROW_LOCATED(std::runtime_error("Maximum projection size exceeded."));
  return static_cast<std::uint32_t>(count);
}

}  // namespace

Instance::Instance(const boost::filesystem::path& folder, bool useRecalibratedState)
    : logger_(kLoggerName),
      reader_(folder, selectorFor(useRecalibratedState), std::nullopt, PressureCompensationStrategy::AnalysisGlobal),
      engine_(reader_) {
  logging::LogRecord({&logger_, logging::Level::Debug}) << "instantiated.";
}

Instance::~Instance() { logging::LogRecord({&logger_, logging::Level::Debug}) << "destroying..."; }

std::uint32_t Instance::getImage(ImageDimension dimension, std::int32_t transformation, float* buffer,
                                 std::uint32_t capacity) const {
  const Transformation t = toTransformation(transformation);
  const std::shared_ptr<Image<float>> image = engine_.readCore([&](const ProjectionCalcCore& core) {
    switch (dimension) {
      case ImageDimension::RtMob:
        return core.getRtMobImage(t);
      case ImageDimension::RtMz:
        return core.getRtMzImage(t);
      case ImageDimension::MobMz:
        return core.getMobMzImage(t);
    }
    throwUnsupported("Unsupported image dimension type: ", static_cast<std::int32_t>(dimension));
  });
  const std::vector<float>& values = image->data();
  const std::uint32_t count = checkedCount(values.size());
  if (buffer != nullptr && capacity >= count) std::copy(values.begin(), values.end(), buffer);
  return count;
}

std::uint32_t Instance::getProjectionPlot(ProjectionType type, std::int32_t width, std::int32_t height,
                                          std::int32_t transformation, kova_vis_line* buffer,
                                          std::uint32_t capacity) const {
  const Transformation t = toTransformation(transformation);
  constexpr bool kFromMinimum = false;
  const LinePlot plot = engine_.readCore([&](const ProjectionCalcCore& core) {
    switch (type) {
      case ProjectionType::Spectrum:
        return core.getSpectrumPlot(width, height, kFromMinimum, t);
      case ProjectionType::Mobilogram:
        return core.getMobilogramPlot(width, height, kFromMinimum, t);
      case ProjectionType::Chromatogram:
        return core.getChromatogramPlot(width, height, kFromMinimum, t);
    }
    throwUnsupported("Unsupported projection type: ", static_cast<std::int32_t>(type));
  });
  const std::uint32_t count = checkedCount(plot.segments.size());
  if (buffer != nullptr && capacity >= count)
    std::transform(plot.segments.begin(), plot.segments.end(), buffer, [](const auto& segment) {
      return kova_vis_line{segment.x0, segment.y0, segment.x1, segment.y1};
    });
  return count;
}

}  // namespace ovra::io::kova::projection
