#include "resident_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace kova_bench {
namespace {

constexpr std::uint64_t kBytesPerKiB = 1024;

// A "Name:   123 kB" line of /proc/self/status, in bytes.
std::uint64_t statusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == name + ":") {
      std::uint64_t kib = 0;
      status >> kib;
      return kib * kBytesPerKiB;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Lets the kernel forget the old peak: from here VmHWM starts at VmRSS.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

std::uint64_t residentBytes() { return statusBytes("VmRSS"); }

ResidentGrowth::ResidentGrowth() {
  malloc_trim(0);
  resetPeak();
  start_ = statusBytes("VmRSS");
}

std::uint64_t ResidentGrowth::peakBytes() const {
  const std::uint64_t peak = statusBytes("VmHWM");
  return peak > start_ ? peak - start_ : 0;
}

}  // namespace kova_bench
