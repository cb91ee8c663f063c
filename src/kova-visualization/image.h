#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra::algorithm::kova_projections {

// A heat map stored column by column: element (x, y) lies at x * height + y,
// so one column of y values is contiguous.
template <class T>
class Image {
 public:
  Image() = default;
  Image(std::int32_t width, std::int32_t height)
      : width_(width), height_(height), data_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  T& operator()(std::size_t x, std::size_t y) { return data_[x * static_cast<std::size_t>(height_) + y]; }
  const T& operator()(std::size_t x, std::size_t y) const { return data_[x * static_cast<std::size_t>(height_) + y]; }

  const std::vector<T>& data() const { return data_; }
  std::vector<T>& data() { return data_; }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<T> data_;
};

}  // namespace ovra::algorithm::kova_projections
