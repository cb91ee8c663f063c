/*
 * Loads the line and profile parts of one block at a time from a stream and unpacks them into
 * typed arrays. A fill call reads the header if the block has changed and decompresses its part
 * once; the matching get call then copies from that buffer and throws if no fill came before. The
 * remembered stream position lets a profile read follow a line read without a seek, which holds
 * only while nothing else moves the stream in between.
 */
#include "kova-data-reader/qel_spectra_reader.h"

#include "foundation/diagnostics/data_errors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/platform/little_endian.h"
#include "kova-data-reader/byte_planes.h"
#include "kova-data-reader/stream_io.h"

namespace ovra::io::kova {

namespace {

constexpr std::uint32_t kHeaderSize = 8;
constexpr const char* kSeekPartError = "Can't seek to profile block start. ";

// Decodes `count` packed values; the caller must have checked that `count * sizeof(T)` bytes are
// there.
template <class T>
void copyOut(const unsigned char* bytes, std::size_t count, std::vector<T>& values) {
  values.resize(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = platform::loadLittleEndian<T>(bytes + i * sizeof(T));
}

}  // namespace

QelSpectraReader::QelSpectraReader(bool hasLineSpectra, bool hasPeakWidths, bool hasProfileSpectra)
    : hasLineSpectra_(hasLineSpectra),
      hasPeakWidths_(hasPeakWidths),
      hasProfileSpectra_(hasProfileSpectra),
      compressed_(kInitialCompressedSize),
      line_(kInitialSpectrumSize),
      profile_(kInitialSpectrumSize) {}

void QelSpectraReader::readHeader(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
  if (cachedBlock_ == kovaId) return;
  // Forgetting the old block first means that a throw from the header read leaves no block loaded,
  // so the next call reads the header again.
  cachedBlock_.reset();
  lineRead_ = profileRead_ = false;
  position_ = StreamPosition::Undetermined;
  frameId_ = frameId;
  if (kovaId < 0) {
    // A frame without block counts as read, with no data.
    lineSize_ = profileSize_ = 0;
    lineRead_ = profileRead_ = true;
    cachedBlock_ = kovaId;
    return;
  }
  // With T = 100 and L = 60, the profile part has 100 - 60 - 8 = 32 bytes and starts 68 bytes into
  // the block.
  const auto [totalSize, lineSize] = binary::readBlockHeader<2>(stream, kovaId, frameId);
  lineSize_ = lineSize;
  // Wraps when T < L + 8; the size limit of the profile part refuses that.
  profileSize_ = totalSize - lineSize - kHeaderSize;
  position_ = StreamPosition::AtLinePart;
  cachedBlock_ = kovaId;
}

void QelSpectraReader::fillLineSpectrum(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
  if (!hasLineSpectra_) OVRA_THROW(CorruptFrameDataError(frameId, "No line spectra supported in this analysis."));
  readHeader(stream, frameId, kovaId);
  if (lineRead_) return;
  if (position_ != StreamPosition::AtLinePart && !seekTo(stream, kovaId + kHeaderSize))
    throwSeekError(stream, frameId, kSeekPartError);
  // The position counts as unknown until the read has succeeded, so a call after a throw seeks
  // again instead of reading on from the middle of a part.
  position_ = StreamPosition::Undetermined;
  if (lineSize_ > kMaxPartSize) OVRA_THROW(CorruptFrameDataError(frameId, "Compressed spectrum size too large."));
  // An empty line part is valid and gives an empty buffer without calling the decompressor.
  if (lineSize_ == 0)
    line_.clear();
  else
    binary::readAndDecompress(lineSize_, frameId, stream, zstd_, compressed_, line_);
  lineRead_ = true;
  position_ = StreamPosition::AfterLinePart;
}

void QelSpectraReader::fillProfileSpectrum(std::istream& stream, std::int64_t frameId, std::int64_t kovaId) {
  if (!hasProfileSpectra_) OVRA_THROW(CorruptFrameDataError(frameId, "No profile spectra supported in this analysis."));
  readHeader(stream, frameId, kovaId);
  if (profileRead_) return;
  // T = 10 and L = 8 give 10 - 8 - 8, which wraps to 4294967290 and is refused here.
  if (profileSize_ > kMaxPartSize) OVRA_THROW(CorruptFrameDataError(frameId, "Compressed spectrum size too large."));
  if (position_ != StreamPosition::AfterLinePart && !seekTo(stream, kovaId + kHeaderSize + std::int64_t{lineSize_}))
    throwSeekError(stream, frameId, kSeekPartError);
  position_ = StreamPosition::Undetermined;
  binary::readAndDecompress(profileSize_, frameId, stream, zstd_, compressed_, profile_);
  profileRead_ = true;
}

void QelSpectraReader::getLineSpectrum(std::int64_t peaks, std::vector<double>* positions,
                                       std::vector<float>* intensities, std::vector<float>* widths) const {
  if (!lineRead_) OVRA_THROW_LOCATED(CorruptDataError("Invalid call to getLineSpectrum(), line spectrum not read"));
  if (widths && !hasPeakWidths_)
    OVRA_THROW_LOCATED(CorruptDataError("Invalid call to getLineSpectrum(), peak width are not available"));
  // A frame without block passes the check for a finished read, so its missing data needs a check
  // of its own.
  if (!cachedBlock_ || *cachedBlock_ < 0)
    OVRA_THROW_LOCATED(CorruptDataError("Invalid call to getLineSpectrum(), spectrum has no data"));

  // Stored widths count even when the caller does not want them: 16 bytes per peak with widths, 12
  // without.
  const std::size_t bytesPerPeak = sizeof(double) + sizeof(float) + (hasPeakWidths_ ? sizeof(float) : 0);
  // Dividing the buffer size avoids an overflow that multiplying a huge peak count could cause.
  // 100 bytes at 16 per peak allow 6 peaks.
  if (peaks < 0 || static_cast<std::uint64_t>(peaks) > line_.size() / bytesPerPeak)
    OVRA_THROW(CorruptFrameDataError(frameId_, "Line spectrum holds fewer peaks than the frame states."));
  const auto n = static_cast<std::size_t>(peaks);
  if (positions) copyOut(line_.data(), n, *positions);
  // The arrays lie one after the other, so their offsets follow from n: for n = 3, positions start
  // at 0, intensities at 24 and widths at 36.
  if (intensities) copyOut(line_.data() + sizeof(double) * n, n, *intensities);
  if (widths) copyOut(line_.data() + (sizeof(double) + sizeof(float)) * n, n, *widths);
}

void QelSpectraReader::getProfileSpectrum(std::vector<std::uint32_t>& values) const {
  if (!profileRead_)
    OVRA_THROW_LOCATED(CorruptDataError("Invalid call to getProfileSpectrum(), profile spectrum not read"));
  if (!cachedBlock_ || *cachedBlock_ < 0)
    OVRA_THROW_LOCATED(CorruptDataError("Invalid call to getProfileSpectrum(), spectrum has no data"));
  const BytePlanes words(profile_.bytes());
  values.resize(words.wordCount());
  for (std::size_t i = 0; i < words.wordCount(); ++i) values[i] = words[i];
}

}  // namespace ovra::io::kova
