/*
 * Reads global metadata through the reader interface and turns values that a reader cannot work
 * with into exceptions.
 */
#include "kova-data-reader/reader_settings.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "kova-data-reader/metadata.h"

namespace ovra::io::kova {
namespace {

[[noreturn]] void throwUnreasonableDigitizerSettings() {
  OVRA_THROW(CorruptDataError("Unreasonable digitizer timing settings in global metadata."));
}

}  // namespace

int readCompressionType(const ISqliteReader& reader, std::initializer_list<int> accepted) {
  const int type = getGlobalMetadatumRequired<int>(reader, "KovaCompressionType");
  // The accepted list is the caller's own: QelReader passes only SpectrumOnly, so a type that
  // ReaderImpl supports can still be refused here.
  if (std::find(accepted.begin(), accepted.end(), type) == accepted.end())
    OVRA_THROW(std::runtime_error(fmt::format("KovaCompressionType {} not supported.", type)));
  return type;
}

std::uint32_t readMaxIndex(const ISqliteReader& reader) {
  const int scaleFactor = getGlobalMetadatumRequired<int>(reader, "PeakListIndexScaleFactor");
  const unsigned int samples = getGlobalMetadatumRequired<unsigned int>(reader, "DigitizerNumSamples");
  // The sign is checked before the cast below, which would turn -1 into a huge unsigned factor.
  if (scaleFactor <= 0) throwUnreasonableDigitizerSettings();
  // The product is formed in 64 bits, where it cannot overflow. 8 * 400000 = 3200000 passes, while
  // 16 * 300000000 = 4800000000 exceeds 4294967295 and throws.
  const std::uint64_t product = static_cast<std::uint64_t>(scaleFactor) * samples;
  if (product == 0 || product > std::numeric_limits<std::uint32_t>::max()) throwUnreasonableDigitizerSettings();
  return static_cast<std::uint32_t>(product);
}

std::uint32_t readDigitizerNumSamples(const ISqliteReader& reader) {
  const unsigned int samples = getGlobalMetadatumRequired<unsigned int>(reader, "DigitizerNumSamples");
  if (samples == 0) throwUnreasonableDigitizerSettings();
  return samples;
}

}  // namespace ovra::io::kova
