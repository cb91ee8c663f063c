/*
 * Converts text to paths and back; UTF-16 goes through UTF-8 first, so both overloads give the
 * same native bytes for the same text.
 */
#include "foundation/platform/native_path.h"

#include <iterator>

#include <utf8/checked.h>

namespace ovra::platform {

boost::filesystem::path nativePath(std::string_view utf8) { return boost::filesystem::path(utf8.begin(), utf8.end()); }

boost::filesystem::path nativePath(std::u16string_view utf16) {
  std::string utf8;
  utf8::utf16to8(utf16.begin(), utf16.end(), std::back_inserter(utf8));
  return nativePath(std::string_view(utf8));
}

std::string utf8Path(const boost::filesystem::path& path) { return path.native(); }

}  // namespace ovra::platform
