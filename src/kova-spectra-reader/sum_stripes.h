#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "kova-spectra-reader/spectrum_callbacks.h"
#include "kova-spectra-reader/stripe_accumulator.h"

namespace ovra::io::algorithms {

// For each frame, ascending, the stripes to add from it, in delivery order.
using FramesToStripes = std::map<std::int64_t, std::vector<std::int64_t>>;
using Stripes = std::unordered_map<std::int64_t, KovaStripeAccumlator>;

// Where the spectra of a request go: exactly one of the two callbacks.
// Stripes are summed as dense profiles when `projectProfile` is set or a
// profile is asked for, otherwise as triples.
struct SpectrumCallbacks {
  LineSpectrumCallback line;
  ProfileSpectrumCallback profile;
  bool projectProfile = false;

  bool summedAsProfiles() const { return projectProfile || profile; }
};

// Throws std::runtime_error unless exactly one callback is given.
void checkCallbacks(const SpectrumCallbacks& callbacks);

// Decodes the scans [scanBegin, scanEnd) of a frame into `scans`.
using ScanRangeDecoder =
    std::function<void(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, DecodedScans& scans)>;

// Walks the frames in ascending id, adds each listed stripe's scan range of
// the frame to it and delivers, then drops, every stripe whose last frame
// this is. Stripes go out in ascending order of their last frame and, within
// a frame, in list order; a stripe whose last frame is never walked is not
// delivered. `minProfileLength` is the shortest profile a stripe gets.
// A failure leaves the spectra delivered so far delivered.
void sumStripes(const FramesToStripes& framesToStripes, Stripes& stripes, const ScanRangeDecoder& decode,
                const SpectrumCallbacks& callbacks, std::uint64_t minProfileLength);

}  // namespace ovra::io::algorithms
