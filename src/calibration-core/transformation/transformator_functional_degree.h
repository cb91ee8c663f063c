#pragma once

#include <cstdint>

namespace ovra::calibration {

// The degree of a model's mass relation.
class TransformatorFunctionalDegree {
 public:
  explicit TransformatorFunctionalDegree(std::uint64_t degree) : degree_(degree) {}
  virtual ~TransformatorFunctionalDegree() = default;
  std::uint64_t functionalDegree() const { return degree_; }

 private:
  std::uint64_t degree_;
};

}  // namespace ovra::calibration
