/*
 * Throws with the location only, because OVRA_THROW would first capture a stack again, the very
 * step that has just failed.
 */
#include "foundation/diagnostics/capture_failure.h"

#include <boost/system/system_error.hpp>

#include "foundation/diagnostics/throw.h"

namespace ovra::diag {

void throwCaptureFailure(const std::string& message, int systemErrorCode) {
  OVRA_THROW_LOCATED(boost::system::system_error(
      boost::system::error_code(systemErrorCode, boost::system::system_category()), message));
}

}  // namespace ovra::diag
