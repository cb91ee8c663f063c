#include "kovadata/handle_address.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {

void* handleAddress(std::uint64_t handle) {
  if (handle == 0) OVRA_THROW_LOCATED(std::invalid_argument("Invalid handle: 0."));
  return reinterpret_cast<void*>(handle);  // NOLINT: a handle is the address of its object
}

}  // namespace ovra::io::kova
