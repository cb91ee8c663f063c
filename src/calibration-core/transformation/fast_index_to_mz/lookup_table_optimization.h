#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/decorator.h"
#include "calibration-core/transformation/fast_index_to_mz/interpolator.h"
#include "calibration-core/transformation/throwing_setters.h"

namespace ovra::calibration {
namespace Transformation {

// A read-only calibration that converts fractional index to mass from a table
// of the base's masses; everything else, and every index outside the table, is
// the base's. Its text and legacy block are the base's: the table is not stored.
class LookupTableOptimizedTransformator : public ConstDecorator,
                                          public ConstMethodsForwarder,
                                          public SerializationForwarder,
                                          public ThrowingSetters {
 public:
  LookupTableOptimizedTransformator(std::shared_ptr<const ICalibrationTransformator> base, std::int32_t lastIndex);

  std::unique_ptr<ICloneable> Clone() const override;

  // A copy that shares the table.
  Interpolator GetInterpolator() const { return interpolator_; }

  bool Equals(const ICalibrationTransformator& other) const override;
  void DIndexToMass(std::vector<double>& values) const override;
  void DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const override;
  double DIndexToMass(double dindex) const override { return interpolator_(dindex); }
  void IndexToMass(int first, int last, std::vector<double>& dst) const override;
  using ConstMethodsForwarder::IndexToMass;
  double IndexWidthToMass(double mass, double indexWidth) const override;
  std::pair<double, double> monotonicMassRange(double mass) const override;
  std::pair<double, double> usableMassRange(double massInside, double acceptableError) const override;
  std::string ToString() const override;

 private:
  // The text, made on its first request and then kept: every corrected
  // calibration of the table embeds it. Copies share it, as they share the
  // base. A request that fails leaves nothing kept, so the next one tries again.
  struct Description {
    std::mutex mutex;
    std::optional<std::string> text;
  };

  Interpolator interpolator_;
  std::shared_ptr<Description> description_;
};

}  // namespace Transformation

// A lookup-table calibration over the indices 0 to numIndexPoints - 1 of base.
std::unique_ptr<ICalibrationTransformator> enableLookupTableOptimization(
    std::shared_ptr<const ICalibrationTransformator> base, std::uint64_t numIndexPoints);

}  // namespace ovra::calibration
