#include "kovadata/qel_instance.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "kovadata/analysis_path.h"
#include "kovadata/handle_address.h"

namespace ovra::io::kova {
namespace {

constexpr std::uint64_t kMaxSpectrumSize = std::numeric_limits<std::int32_t>::max();

std::int32_t checkedSpectrumSize(std::size_t size) {
  if (size > kMaxSpectrumSize) OVRA_THROW(std::runtime_error("Maximum decompressed spectrum size exceeded."));
  return static_cast<std::int32_t>(size);
}

template <class T>
void copyOut(const std::vector<T>& values, T* out) {
  if (!values.empty()) std::memcpy(out, values.data(), values.size() * sizeof(T));
}

void requireArrays(std::initializer_list<const void*> arrays) {
  for (const void* array : arrays)
    if (array == nullptr) OVRA_THROW_LOCATED(std::invalid_argument("Null array passed for the spectrum."));
}

}  // namespace

QelInstance::QelInstance(const char* analysisDirUtf8, bool useRecalibratedState)
    : reader_(utf8PathToWide(analysisDirUtf8),
              useRecalibratedState ? std::optional(io::calibration::makeDefaultCalibrationStateSelector())
                                   : std::nullopt) {}

QelInstance& qelInstanceOf(std::uint64_t handle) { return objectOfHandle<QelInstance>(handle); }

void QelInstance::mzConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                                   Instance::MzArrayOperation operation) {
  if (count == 0) return;
  requireArrays({in, out});
  const auto transformator = reader_.getMzTrafo(frameId, true);
  if (!transformator) OVRA_THROW(std::runtime_error("No m/z trafo available."));
  // The conversion leaves out untouched when it fails, and out may be in.
  ((*transformator).*operation)(std::span(in, count), std::span(out, count));
}

std::int32_t QelInstance::readLineSpectrum(std::int64_t frameId, double* positions, float* intensities,
                                           std::int32_t length) {
  reader_.readLineSpectrum(frameId, &positions_, &intensities_);
  const std::int32_t n = checkedSpectrumSize(positions_.size());
  if (length >= n) {
    if (n > 0) requireArrays({positions, intensities});
    copyOut(positions_, positions);
    copyOut(intensities_, intensities);
  }
  return n;
}

std::int32_t QelInstance::readLineSpectrumWithWidth(std::int64_t frameId, double* positions, float* intensities,
                                                    float* widths, std::int32_t length) {
  reader_.readLineSpectrum(frameId, &positions_, &intensities_, &widths_);
  const std::int32_t n = checkedSpectrumSize(positions_.size());
  if (length >= n) {
    if (n > 0) requireArrays({positions, intensities, widths});
    copyOut(positions_, positions);
    copyOut(intensities_, intensities);
    copyOut(widths_, widths);
  }
  return n;
}

std::int32_t QelInstance::readProfileSpectrum(std::int64_t frameId, void* values, std::int32_t length) {
  reader_.readProfileSpectrum(frameId, profile_);
  const std::int32_t n = checkedSpectrumSize(profile_.size());
  if (length >= n) {
    if (n > 0) requireArrays({values});
    copyOut(profile_, static_cast<std::uint32_t*>(values));
  }
  return n;
}

}  // namespace ovra::io::kova
