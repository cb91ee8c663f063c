#pragma once

#include <cstdint>

namespace ovra::io::kova {

// Mason-Schamp relation between collision cross section and 1/K0, for nitrogen
// as drift gas at 305 K. Charge 0 treats `mz` as the ion's mass.
double ccsToOneOverK0(double ccs, std::int32_t charge, double mz);
double oneOverK0ToCcs(double oneOverK0, std::int32_t charge, double mz);

}  // namespace ovra::io::kova
