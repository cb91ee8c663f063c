#pragma once

#include <cstdint>
#include <stdexcept>

#include "kova-data-reader/detail/decompression.h"
#include "kova-data-reader/detail/normalization_type.h"
#include "kova-data-reader/detail/normalizers.h"
#include "kova-data-reader/detail/scan_decoding_state.h"
#include "kova-data-reader/kova_compression_type.h"

// Decoding of the scans of a frame-format reader. A reader here offers:
//   ScanDecodingState& scanDecoding();
//   std::pair<const unsigned char*, std::uint32_t> getScanBlob(std::int64_t frameId, std::uint32_t scan);
//   std::span<const unsigned char> getDecompressedScanData(std::int64_t frameId, std::uint32_t scan,
//                                                          std::uint32_t& begin, std::uint32_t& end);
//   void hintWillReadScanRange(std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd);
//   getFrameInfo(std::int64_t frameId), with accumulationTime and rampTime;
//   NormalizationType getDefaultNormalizationType();
// A sink is any callable taking (std::uint32_t index, std::uint32_t intensity).

namespace ovra::io::kova {

// Decodes one scan in the analysis's stored form.
template <class Reader, class Sink>
void decodeScan(Reader& reader, std::int64_t frameId, std::uint32_t scan, Sink& sink) {
  ScanDecodingState& state = reader.scanDecoding();
  if (state.compressionType == PerScanLzf) {
    const auto [bytes, length] = reader.getScanBlob(frameId, scan);
    if (length == 0) return;
    decompressLzfScan(bytes, static_cast<std::int32_t>(length), sink, state.lzfBuffer,
                      ScanDecodingState::kMaxLzfBufferSize, state.maxIndex, &state.binWarningIssued, frameId, scan);
  } else if (state.compressionType == PerFrameZstd) {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    const auto frame = reader.getDecompressedScanData(frameId, scan, begin, end);
    decoding::decodeRLE2(frameId, scan, frame, begin, end, sink);
  }
}

namespace detail {

template <class Reader, class Sink, class OnScanDone>
void decodeScans(Reader& reader, std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, Sink& sink,
                 OnScanDone& onScanDone) {
  reader.hintWillReadScanRange(frameId, scanBegin, scanEnd);
  for (std::uint32_t scan = scanBegin; scan < scanEnd; ++scan) {
    decodeScan(reader, frameId, scan, sink);
    onScanDone(scan);
  }
}

// Decodes through `Normalizer` (a normaliser template with its arguments but
// the last bound) with the range test of the scaling made once for all scans.
template <template <class, bool> class Normalizer, class Reader, class Sink, class OnScanDone>
void decodeScaledScans(Reader& reader, std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, Sink& sink,
                       OnScanDone& onScanDone, double factor) {
  if (scalingStaysInRange(factor, Normalizer<Sink, true>::kOffset)) {
    Normalizer<Sink, true> normalizer{sink, factor};
    decodeScans(reader, frameId, scanBegin, scanEnd, normalizer, onScanDone);
  } else {
    Normalizer<Sink, false> normalizer{sink, factor};
    decodeScans(reader, frameId, scanBegin, scanEnd, normalizer, onScanDone);
  }
}

template <class Sink, bool InRange>
using TruncatingDutyCycle = Normalizer_DutyCycle<Sink, 0, InRange>;
template <class Sink, bool InRange>
using RoundingDutyCycle = Normalizer_DutyCycle<Sink, 1, InRange>;

}  // namespace detail

// Decodes the scans [scanBegin, scanEnd) of a frame in order, normalised as
// `type` asks, calling onScanDone(scan) after each.
template <class Reader, class Sink, class OnScanDone>
void decodeScanRange(Reader& reader, std::int64_t frameId, std::uint32_t scanBegin, std::uint32_t scanEnd, Sink&& sink,
                     OnScanDone&& onScanDone, NormalizationType type) {
  if (type == NormalizationType::Default) type = reader.getDefaultNormalizationType();
  switch (type) {
    case NormalizationType::None:
      detail::decodeScans(reader, frameId, scanBegin, scanEnd, sink, onScanDone);
      return;
    case NormalizationType::DutyCycle:
    case NormalizationType::DutyCycleRounded: {
      const auto& info = reader.getFrameInfo(frameId);
      const double factor = detail::dutyCycleFactor(info.rampTime, info.accumulationTime);
      if (type == NormalizationType::DutyCycle)
        detail::decodeScaledScans<detail::TruncatingDutyCycle>(reader, frameId, scanBegin, scanEnd, sink, onScanDone,
                                                               factor);
      else
        detail::decodeScaledScans<detail::RoundingDutyCycle>(reader, frameId, scanBegin, scanEnd, sink, onScanDone,
                                                             factor);
      return;
    }
    case NormalizationType::AccuTime100ms: {
      const auto& info = reader.getFrameInfo(frameId);
      detail::decodeScaledScans<detail::Normalizer_AccuTime_100ms>(
          reader, frameId, scanBegin, scanEnd, sink, onScanDone, detail::accuTime100msFactor(info.accumulationTime));
      return;
    }
    default:
      throw std::runtime_error("decodeScanRange() : Unknown NormalizationType");
  }
}

}  // namespace ovra::io::kova
