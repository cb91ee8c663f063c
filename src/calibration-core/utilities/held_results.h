#pragma once

#include <cstddef>
#include <span>

namespace ovra::calibration::Functors::detail {

// Room on the calling thread for count results that may reach their
// destination only once all of them are known. It grows to the largest count
// its thread asks for and is reused, never shrunk, for the thread's lifetime;
// a conversion of single values must not ask for it while a batch holds it.
std::span<double> heldResults(std::size_t count);

}  // namespace ovra::calibration::Functors::detail
