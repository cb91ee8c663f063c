#pragma once

#include <cstdint>

#include "foundation/platform/team_size.h"

namespace ovra::calibration::testing {

// Sets the team size for a scope and restores it after: tests that depend on
// whether a loop runs on a team set the size they need, whatever the machine
// or the run time's default.
struct TeamSize {
  explicit TeamSize(std::uint32_t size) : saved(platform::teamSize()) { platform::setTeamSize(size); }
  ~TeamSize() { platform::setTeamSize(static_cast<std::uint32_t>(saved)); }
  TeamSize(const TeamSize&) = delete;
  TeamSize& operator=(const TeamSize&) = delete;
  int saved;
};

}  // namespace ovra::calibration::testing
