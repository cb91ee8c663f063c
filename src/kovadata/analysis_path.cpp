#include "kovadata/analysis_path.h"

#include <cstring>
#include <stdexcept>

#include <utf8.h>
#include <boost/format.hpp>

#include "foundation/diagnostics/throw.h"

namespace ovra::io::kova {

void validateUtf8Path(const char* path) {
  // A null path would reach the conversion below; refuse it here instead.
  if (path == nullptr) OVRA_THROW(std::invalid_argument("The analysis path is null."));
  const char* end = path + std::strlen(path);
  const char* invalid = utf8::find_invalid(path, end);
  if (invalid != end) {
    const auto index = static_cast<std::size_t>(invalid - path);
    const auto value = static_cast<unsigned>(static_cast<unsigned char>(*invalid));
    OVRA_THROW(
        std::runtime_error((boost::format("Invalid UTF-8 code unit at index %1%: %2$#x") % index % value).str()));
  }
}

boost::filesystem::path utf8PathToWide(const char* path) {
  // Paths are handled as their UTF-8 bytes, which open under any locale.
  return boost::filesystem::path(std::string(path));
}

}  // namespace ovra::io::kova
