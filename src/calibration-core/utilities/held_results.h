#pragma once

#include <cstddef>
#include <memory>

namespace ovra::calibration::Functors::detail {

// A thread keeps at most this much room for held results between calls.
inline constexpr std::size_t kKeptHeldBytes = std::size_t{1} << 20;

// Room for count results that may reach their destination only once all of
// them are known. Up to kKeptHeldBytes it is the calling thread's own buffer,
// grown as needed and reused by the thread's later calls, so that one must not
// be asked for while another holds it; above that it is allocated for this
// holder alone and given back with it.
class HeldResults {
 public:
  explicit HeldResults(std::size_t count);
  double* data() const { return data_; }

 private:
  std::unique_ptr<double[]> own_;
  double* data_;
};

}  // namespace ovra::calibration::Functors::detail
