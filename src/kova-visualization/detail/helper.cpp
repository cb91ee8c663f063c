/*
 * Raises logic errors for the projection code through one function, so callers need no throw
 * macro.
 */
#include "kova-visualization/detail/helper.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::algorithm::kova_projections {

void throwLogic(const std::string& text) { OVRA_THROW(std::logic_error(text)); }

}  // namespace ovra::algorithm::kova_projections
