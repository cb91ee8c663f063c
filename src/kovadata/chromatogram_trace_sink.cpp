/*
 * Hands the points of one job to the client's C callback as a count and two bare arrays, and turns
 * the callback's return code into a plain return or an exception. The callback is tested for null
 * on construction, so delivery calls it without another test.
 */
#include "kovadata/chromatogram_trace_sink.h"

#include <stdexcept>
#include <string>

#include <boost/numeric/conversion/cast.hpp>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {
namespace {

constexpr std::uint32_t kAccepted = 1;
constexpr std::uint32_t kSinkError = 0;

}  // namespace

ChromatogramTraceSink::ChromatogramTraceSink(KovaChromatogramTraceSink sink, void* userData)
    : sink_(sink), userData_(userData) {
  if (sink_ == nullptr) OVRA_THROW(std::invalid_argument("Need non-null trace delivery callback."));
}

void ChromatogramTraceSink::deliver(std::int64_t jobId, std::span<const std::int64_t> frameIds,
                                    std::span<const std::uint64_t> sums) const {
  // The count comes from sums alone, and numeric_cast throws instead of cutting a size that needs
  // more than 32 bits.
  const auto count = boost::numeric_cast<std::uint32_t>(sums.size());
  // A trace without points is still delivered: count 0 and two null pointers.
  const std::int64_t* ids = count == 0 ? nullptr : frameIds.data();
  const std::uint64_t* values = count == 0 ? nullptr : sums.data();
  const std::uint32_t result = sink_(jobId, count, ids, values, userData_);
  if (result == kAccepted) return;
  if (result == kSinkError) OVRA_THROW(std::runtime_error("Trace delivery callback produced an error."));
  OVRA_THROW(std::runtime_error("Trace delivery callback returned unknown code " + std::to_string(result) + "."));
}

}  // namespace ovra::io::kova
