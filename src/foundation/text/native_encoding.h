#pragma once

#include <string>

namespace ovra::sys {

struct NativeEncodingOption {
  enum type : int {
    Ansi = 0,
    Oem = 1,
    FileApis = 2,  // whichever of the two the file functions use at the time
  };
};

namespace details {

inline constexpr int kAnsiCodePageId = 0;
inline constexpr int kOemCodePageId = 1;

// The code-page identifier of an option; std::runtime_error for any other
// value.
int do_get_codepage(NativeEncodingOption::type option);

std::string makeInvalidEncodingOptionError(NativeEncodingOption::type option);

}  // namespace details

// UTF-16 text [begin, end) in the native 8-bit code page that the option
// selects; characters the page lacks become "?". An empty text gives an empty
// string without looking at the option.
std::string utf16_to_native(const char16_t* begin, const char16_t* end, NativeEncodingOption::type option);

}  // namespace ovra::sys
