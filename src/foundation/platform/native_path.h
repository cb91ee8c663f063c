#pragma once

#include <string>
#include <string_view>

#include <boost/filesystem/path.hpp>

namespace ovra::platform {

// A path from its UTF-8 text. Here the native form of a path is its bytes,
// so any valid UTF-8 path opens whatever the process's locale; no conversion
// through the locale takes place.
boost::filesystem::path nativePath(std::string_view utf8);

// From UTF-16; an unpaired surrogate throws utfcpp's invalid-UTF-16 error.
boost::filesystem::path nativePath(std::u16string_view utf16);

// The UTF-8 text of a path made by nativePath, as SQLite wants it.
std::string utf8Path(const boost::filesystem::path& path);

}  // namespace ovra::platform
