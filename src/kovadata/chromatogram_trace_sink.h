#pragma once

#include <cstdint>
#include <span>

#include "kovadata/kovadata.h"

namespace ovra::io::kova {

// The client's trace sink: one call for each finished job.
class ChromatogramTraceSink {
 public:
  ChromatogramTraceSink(KovaChromatogramTraceSink sink, void* userData);

  // Hands the points to the client; frameIds and sums are parallel. A refusal
  // by the client throws.
  void deliver(std::int64_t jobId, std::span<const std::int64_t> frameIds, std::span<const std::uint64_t> sums) const;

 private:
  KovaChromatogramTraceSink sink_;
  void* userData_;
};

}  // namespace ovra::io::kova
