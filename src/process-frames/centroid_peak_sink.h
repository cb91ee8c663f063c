#pragma once

#include <cstdint>
#include <vector>

namespace ovra::algorithm {

// Collects centroids into three arrays owned by the caller, appended in step:
// fractional TOF index, peak height and the window sum at the peak.
class CentroidPeakSink {
 public:
  CentroidPeakSink(std::vector<double>& positions, std::vector<float>& heights, std::vector<float>& areas)
      : positions_(positions), heights_(heights), areas_(areas) {}

  // Peaks lower than one count are noise and are dropped.
  void addPeak(double position, std::int32_t height, double area) {
    if (height < 1) return;
    positions_.push_back(position);
    heights_.push_back(static_cast<float>(height));
    areas_.push_back(static_cast<float>(area));
  }

 private:
  std::vector<double>& positions_;
  std::vector<float>& heights_;
  std::vector<float>& areas_;
};

}  // namespace ovra::algorithm
