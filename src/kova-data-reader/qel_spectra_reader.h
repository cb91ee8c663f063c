#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

#include "kova-data-reader/byte_buffer.h"
#include "kova-data-reader/zstd_binary_reader.h"

namespace ovra::io::kova {

// Reads the spectrum-only block of a frame:
//   uint32 total size T (with these 8 bytes), uint32 line part size L,
//   L bytes of the line part (zstd), T - L - 8 bytes of the profile part (zstd).
// The line part holds n doubles (positions), n floats (intensities) and,
// when the analysis has them, n floats (peak widths). The profile part holds
// uint32 intensities in four byte planes.
class QelSpectraReader {
 public:
  static constexpr std::size_t kInitialCompressedSize = 10000000;
  static constexpr std::size_t kInitialSpectrumSize = 2000000;
  static constexpr std::uint32_t kMaxPartSize = 1073741824;

  QelSpectraReader(bool hasLineSpectra, bool hasPeakWidths, bool hasProfileSpectra);

  // Loads the block header unless the block at `kovaId` is the loaded one.
  void readHeader(std::istream& stream, std::int64_t frameId, std::int64_t kovaId);

  void fillLineSpectrum(std::istream& stream, std::int64_t frameId, std::int64_t kovaId);
  void fillProfileSpectrum(std::istream& stream, std::int64_t frameId, std::int64_t kovaId);

  // Fills each wanted (non-null) array with the `peaks` values of the loaded
  // line spectrum.
  void getLineSpectrum(std::int64_t peaks, std::vector<double>* positions, std::vector<float>* intensities,
                       std::vector<float>* widths) const;
  void getProfileSpectrum(std::vector<std::uint32_t>& values) const;

 private:
  enum class StreamPosition { Undetermined, AtLinePart, AfterLinePart };

  bool hasLineSpectra_;
  bool hasPeakWidths_;
  bool hasProfileSpectra_;
  ByteBuffer compressed_;
  ByteBuffer line_;
  ByteBuffer profile_;
  std::optional<std::int64_t> cachedBlock_;
  std::int64_t frameId_ = 0;
  std::uint32_t profileSize_ = 0;
  std::uint32_t lineSize_ = 0;
  bool lineRead_ = false;
  bool profileRead_ = false;
  StreamPosition position_ = StreamPosition::Undetermined;
  binary::ZStdDeompressionHandler zstd_;
};

}  // namespace ovra::io::kova
