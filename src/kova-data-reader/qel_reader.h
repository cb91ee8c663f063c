#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "calibration-reader/calibration_state_selector.h"
#include "kova-data-reader/reader_impl_forwarder.h"

namespace ovra::io::kova {

// The reader of the spectrum-only format: a line and a profile spectrum per
// frame. No lookup-table approximation, no pressure compensation. One reader
// serves one thread at a time.
class QelReader : public ReaderImplForwarder {
 public:
  QelReader(const boost::filesystem::path& folder,
            const std::optional<io::calibration::CalibrationStateSelector>& selector);

  // Fills each wanted (non-null) array with the frame's line spectrum.
  void readLineSpectrum(std::int64_t frameId, std::vector<double>* positions, std::vector<float>* intensities,
                        std::vector<float>* widths) {
    impl().readLineSpectrum(frameId, positions, intensities, widths);
  }
  void readLineSpectrum(std::int64_t frameId, std::vector<double>* positions, std::vector<float>* intensities) {
    impl().readLineSpectrum(frameId, positions, intensities, nullptr);
  }
  void readProfileSpectrum(std::int64_t frameId, std::vector<std::uint32_t>& intensities) {
    impl().readProfileSpectrum(frameId, intensities);
  }
};

}  // namespace ovra::io::kova
