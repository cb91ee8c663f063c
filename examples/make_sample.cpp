// Writes a small sample analysis folder: a few dozen compounds eluting over a
// minute, with MS/MS frames, in the per-frame zstd layout.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "support/sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    kova_test::SampleParameters parameters;
    parameters.cycles = 60;
    parameters.ms1Peaks = 20000;
    parameters.compounds = 36;
    kova_test::writeAnalysis(argv[1], kova_test::makeSample(parameters));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot write the sample: %s\n", error.what());
    return 1;
  }
  return 0;
}
