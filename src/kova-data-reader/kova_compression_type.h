#pragma once

namespace ovra::io::kova {

// How the frames of an analysis are stored in its "_bin" file; the global
// metadatum "KovaCompressionType".
enum KovaCompressionType : int {
  // Each scan compressed on its own (LZF) behind a table of scan offsets.
  PerScanLzf = 1,
  // Each frame one zstd frame of 32-bit words in byte planes.
  PerFrameZstd = 2,
  // A line and a profile spectrum per frame (the spectrum-only format).
  SpectrumOnly = 3,
};

}  // namespace ovra::io::kova
