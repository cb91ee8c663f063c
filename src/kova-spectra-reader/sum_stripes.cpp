/*
 * Sums the scans of several frames into one spectrum per stripe and hands each finished spectrum
 * to the chosen callback. Each stripe supplies the scan range to decode and the frame that
 * completes it, so the map of stripes is both input and record of what is still open. sumStripes
 * tests only callbacks.line and otherwise takes the profile path, so it relies on checkCallbacks
 * having accepted the callbacks.
 */
#include "kova-spectra-reader/sum_stripes.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::algorithms {
namespace {

KovaStripeAccumlator& stripeOf(Stripes& stripes, std::int64_t id) {
  const auto found = stripes.find(id);
  if (found == stripes.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
  return found->second;
}

}  // namespace

void checkCallbacks(const SpectrumCallbacks& callbacks) {
  if (callbacks.line && callbacks.profile)
    OVRA_THROW(std::runtime_error("Got both line spectrum and profile callback, only supports one at a time"));
  if (!callbacks.line && !callbacks.profile) OVRA_THROW(std::runtime_error("Missing callback for extract precursor"));
}

void sumStripes(const FramesToStripes& framesToStripes, Stripes& stripes, const ScanRangeDecoder& decode,
                const SpectrumCallbacks& callbacks, std::uint64_t minProfileLength) {
  const bool asProfiles = callbacks.summedAsProfiles();
  // Declared outside the loops, so all decodes and deliveries share one set of objects.
  DecodedScans scans(0, 0, true);
  CentroidBuffers buffers;
  for (const auto& [frameId, ids] : framesToStripes) {
    for (const std::int64_t id : ids) {
      KovaStripeAccumlator& stripe = stripeOf(stripes, id);
      decode(frameId, stripe.scanBegin(), stripe.scanEnd(), scans);
      if (asProfiles)
        stripe.addToProfile(frameId, scans, minProfileLength);
      else
        stripe.addTriples(scans);
      if (frameId != stripe.lastFrameId()) continue;
      if (callbacks.line)
        stripe.deliverLine(id, callbacks.line, buffers);
      else
        stripe.deliverProfile(id, callbacks.profile, buffers);
      // The reference into the map dangles from here on, and listing this id again makes stripeOf
      // throw.
      stripes.erase(id);
    }
  }
}

}  // namespace ovra::io::algorithms
