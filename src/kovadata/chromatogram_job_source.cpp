#include "kovadata/chromatogram_job_source.h"

#include <stdexcept>
#include <string>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {
namespace {

constexpr std::uint32_t kJobFilled = 1;
constexpr std::uint32_t kNoMoreJobs = 2;
constexpr std::uint32_t kGeneratorError = 0;

}  // namespace

ChromatogramJobSource::ChromatogramJobSource(KovaChromatogramJobGenerator generator, void* userData)
    : generator_(generator), userData_(userData) {
  if (generator_ == nullptr) OVRA_THROW(std::invalid_argument("Need non-null job generator callback."));
  advance();
}

void ChromatogramJobSource::advance() {
  // A fresh record each time, so that fields a generator leaves unset read as
  // 0 instead of repeating the previous job.
  KovaChromatogramJob job{};
  const std::uint32_t result = generator_(&job, userData_);
  if (result == kJobFilled) {
    current_ = job;
    return;
  }
  current_.reset();
  if (result == kNoMoreJobs) return;
  if (result == kGeneratorError) OVRA_THROW(std::runtime_error("Job generator produced an error."));
  OVRA_THROW(std::runtime_error("Job generator returned unknown code " + std::to_string(result) + "."));
}

}  // namespace ovra::io::kova
