#pragma once

#include <cstdint>
#include <memory>

#include "kova-data-reader/mox_reader.h"
#include "kova-spectra-reader/stripe_accumulator.h"
#include "kova-spectra-reader/sum_stripes.h"

namespace ovra::io::algorithms {

// The calibration of a frame, with its TOF grid, for stripes centroided at
// `resolution`. Fails as getTofInfo does for a calibration that is not TOF.
std::shared_ptr<const StripeCalibration> stripeCalibrationOf(const kova::MoxReader& reader, std::int64_t frameId,
                                                             double resolution);

// Sums and delivers the stripes of a request from the reader's frames (see
// sumStripes), decoding each stripe's scans with the analysis's default
// normalisation. The callbacks are checked before anything is read; stripes
// summed as profiles are never shorter than the digitizer's sample count.
void extractSpectra(kova::MoxReader& reader, const FramesToStripes& framesToStripes, Stripes stripes,
                    const SpectrumCallbacks& callbacks);

}  // namespace ovra::io::algorithms
