#pragma once

#include <boost/filesystem/path.hpp>

namespace ovra::io::kova {

// Fails with "Invalid UTF-8 code unit at index N: 0x.." at the first invalid
// sequence of `path`, and with a text of its own for a null path.
void validateUtf8Path(const char* path);

// The folder that a validated UTF-8 path names.
boost::filesystem::path utf8PathToWide(const char* path);

}  // namespace ovra::io::kova
