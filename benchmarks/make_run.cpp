// Writes the benchmark run: `kova_benchmark_run FOLDER [lzf]`. The default is
// the zstd run; "lzf" writes the shorter per-scan LZF copy.
#include <cstdio>
#include <cstring>
#include <exception>

#include "support/sample.h"

namespace {

constexpr std::uint32_t kLzfCycles = 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "lzf") != 0)) {
    std::fprintf(stderr, "usage: %s FOLDER [lzf]\n", argv[0]);
    return 2;
  }
  kova_test::SampleParameters parameters;
  if (argc == 3) {
    parameters.compression = kova_test::kLzfCompression;
    parameters.cycles = kLzfCycles;
  }
  try {
    kova_test::writeAnalysis(argv[1], kova_test::makeSample(parameters));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writing %s failed: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
