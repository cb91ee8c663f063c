#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra::platform {

// The two 8-bit code pages of the host. Here the ANSI page is Windows-1252
// and the OEM page is 437, as on a Western European Windows installation.
enum class CodePage { Ansi, Oem };

// Which of the two the file functions use; the ANSI page until changed.
// Process-wide.
CodePage fileApiCodePage();
void setFileApiCodePage(CodePage codePage);

// The UTF-16 text in the code page, one byte per character; a character the
// page lacks (an unpaired surrogate included) becomes "?". Empty when the
// platform cannot convert, as for a text longer than the platform's limit.
std::optional<std::string> utf16ToCodePage(std::u16string_view text, CodePage codePage);

}  // namespace ovra::platform
