/*
 * Opens a spectrum-only analysis and refuses it at construction when its compression type or its
 * digitizer sample count does not fit.
 */
#include "kova-data-reader/qel_reader.h"

#include "kova-data-reader/kova_compression_type.h"
#include "kova-data-reader/reader_settings.h"

namespace ovra::io::kova {

QelReader::QelReader(const boost::filesystem::path& folder,
                     const std::optional<io::calibration::CalibrationStateSelector>& selector)
    : ReaderImplForwarder(createReaderImpl(folder, selector, std::nullopt, PressureCompensationStrategy::None, false)) {
  readCompressionType(*this, {SpectrumOnly});
  // Called for its check alone; the count is dropped.
  readDigitizerNumSamples(*this);
}

}  // namespace ovra::io::kova
