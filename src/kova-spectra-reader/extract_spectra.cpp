/*
 * Connects a data reader to the stripe summation. stripeCalibrationOf prepares the calibration
 * that callers put into their stripes beforehand; extractSpectra then supplies sumStripes with a
 * frame decoder and a minimum profile length.
 */
#include "kova-spectra-reader/extract_spectra.h"

#include <stdexcept>

#include <fmt/format.h>

#include "calibration-core/utilities/tof_transformator_info.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/sqlite/checked_query.h"
#include "kova-data-reader/detail/read_frame.h"

namespace ovra::io::algorithms {
namespace {

constexpr const char* kNumSamplesQuery = "SELECT Value FROM GlobalMetadata WHERE Key='DigitizerNumSamples'";

}  // namespace

std::shared_ptr<const StripeCalibration> stripeCalibrationOf(const kova::MoxReader& reader, std::int64_t frameId,
                                                             double resolution) {
  auto calibration = std::make_shared<StripeCalibration>();
  calibration->mzTrafo = reader.getMzTrafo(frameId, false);
  if (!calibration->mzTrafo) OVRA_THROW(std::runtime_error(fmt::format("Frame {} has no m/z calibration.", frameId)));
  // Fills the three values that indexOffset() later combines for the peak finders. With timeDelay
  // 100, timeBase 0.5 and c0 110, the offset is (110 - 100) / 0.5 = 20.
  ovra::calibration::getTofInfo(*calibration->mzTrafo, calibration->timeDelay, calibration->timeBase, calibration->c0);
  calibration->resolution = resolution;
  return calibration;
}

void extractSpectra(kova::MoxReader& reader, const FramesToStripes& framesToStripes, Stripes stripes,
                    const SpectrumCallbacks& callbacks) {
  checkCallbacks(callbacks);
  // Stays 0 when stripes are not summed as profiles, and the metadata is then not queried.
  std::uint64_t minProfileLength = 0;
  if (callbacks.summedAsProfiles())
    minProfileLength =
        static_cast<std::uint64_t>(sqlite::simpleCheckedQuery<std::int64_t>(*reader.getDatabase(), kNumSamplesQuery));
  // Adapts readFrame to the signature sumStripes calls, with the scan range ahead of the output
  // buffer.
  const auto decode = [&reader](std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd,
                                DecodedScans& scans) { kova::readFrame(reader, frameId, scans, scanBegin, scanEnd); };
  sumStripes(framesToStripes, stripes, decode, callbacks, minProfileLength);
}

}  // namespace ovra::io::algorithms
