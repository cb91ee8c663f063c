#include "kovadata/cross_section.h"

#include <cmath>
#include <cstdlib>

namespace ovra::io::kova {
namespace {

constexpr double kElectronMass = 0.00054857990946;
constexpr double kDriftGasMass = 28.0134;
constexpr double kTemperature = 305;
constexpr double kMasonSchampFactor = 18509.863216340458;

// |charge|, taken as a double: the magnitude of the lowest int32 has no int32.
double chargeMagnitude(std::int32_t charge) { return std::abs(static_cast<double>(charge)); }

// Square root of the reduced mass times the temperature.
double reducedMassTerm(std::int32_t charge, double mz) {
  const double mass = charge == 0 ? mz : mz * chargeMagnitude(charge) + charge * kElectronMass;
  const double reducedMass = mass * kDriftGasMass / (mass + kDriftGasMass);
  return std::sqrt(reducedMass * kTemperature);
}

}  // namespace

double ccsToOneOverK0(double ccs, std::int32_t charge, double mz) {
  const double q = (chargeMagnitude(charge) * kMasonSchampFactor) / (reducedMassTerm(charge, mz) * ccs);
  return 1 / q;
}

double oneOverK0ToCcs(double oneOverK0, std::int32_t charge, double mz) {
  return (chargeMagnitude(charge) * kMasonSchampFactor) / (reducedMassTerm(charge, mz) * (1 / oneOverK0));
}

}  // namespace ovra::io::kova
