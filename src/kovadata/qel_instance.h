#pragma once

#include <cstdint>
#include <vector>

#include "kova-data-reader/qel_reader.h"
#include "kovadata/frame_instance.h"

namespace ovra::io::kova {

// The object behind a qel_ handle: a spectrum-only reader and nothing else.
class QelInstance {
 public:
  QelInstance(const char* analysisDirUtf8, bool useRecalibratedState);

  QelReader& reader() { return reader_; }

  void mzConversionFunc(std::int64_t frameId, const double* in, double* out, std::uint32_t count,
                        Instance::MzArrayOperation operation);

  // Each returns the number of elements of the spectrum and copies them only
  // when `length` elements fit into the caller's arrays.
  std::int32_t readLineSpectrum(std::int64_t frameId, double* positions, float* intensities, std::int32_t length);
  std::int32_t readLineSpectrumWithWidth(std::int64_t frameId, double* positions, float* intensities, float* widths,
                                         std::int32_t length);
  std::int32_t readProfileSpectrum(std::int64_t frameId, void* values, std::int32_t length);

 private:
  QelReader reader_;
  std::vector<double> positions_;
  std::vector<float> intensities_;
  std::vector<float> widths_;
  std::vector<std::uint32_t> profile_;
};

QelInstance& qelInstanceOf(std::uint64_t handle);

}  // namespace ovra::io::kova
