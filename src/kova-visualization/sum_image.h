#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra::algorithm::kova_projections {

// The running sums behind a heat map, stored row by row: element (x, y) lies at
// y * width + x. The peaks of one scan, or of one frame, share a row and walk
// along x, so their additions stay within a few cache lines; the images handed
// out are laid out column by column (see Image).
class SumImage {
 public:
  SumImage() = default;
  SumImage(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), data_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  float& operator()(std::size_t x, std::size_t y) { return data_[y * static_cast<std::size_t>(width_) + x]; }
  float operator()(std::size_t x, std::size_t y) const { return data_[y * static_cast<std::size_t>(width_) + x]; }

  const std::vector<float>& data() const { return data_; }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<float> data_;
};

}  // namespace ovra::algorithm::kova_projections
