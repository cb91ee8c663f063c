#include "foundation/text/native_encoding.h"

#include <stdexcept>
#include <string_view>

#include <utf8/checked.h>

#include "foundation/diagnostics/throw.h"
#include "foundation/platform/code_pages.h"
#include "foundation/text/classic_stream.h"

namespace ovra::sys {
namespace details {

std::string makeInvalidEncodingOptionError(NativeEncodingOption::type option) {
  auto message = text::classicOutput();
  message << "Invalid native encoding option (ordinal value: " << static_cast<int>(option) << ")";
  return message.str();
}

int do_get_codepage(NativeEncodingOption::type option) {
  switch (option) {
    case NativeEncodingOption::Ansi:
      return kAnsiCodePageId;
    case NativeEncodingOption::Oem:
      return kOemCodePageId;
    case NativeEncodingOption::FileApis:
      return platform::fileApiCodePage() == platform::CodePage::Ansi ? kAnsiCodePageId : kOemCodePageId;
  }
  OVRA_THROW_LOCATED(std::runtime_error(makeInvalidEncodingOptionError(option)));
}

}  // namespace details

std::string utf16_to_native(const char16_t* begin, const char16_t* end, NativeEncodingOption::type option) {
  if (begin == end) return {};
  const int codePageId = details::do_get_codepage(option);
  // A reversed range is a caller's fault; it converts nothing.
  if (end < begin) OVRA_THROW_LOCATED(utf8::exception());
  const auto codePage = codePageId == details::kAnsiCodePageId ? platform::CodePage::Ansi : platform::CodePage::Oem;
  auto converted =
      platform::utf16ToCodePage(std::u16string_view(begin, static_cast<std::size_t>(end - begin)), codePage);
  if (!converted) OVRA_THROW_LOCATED(utf8::exception());
  return std::move(*converted);
}

}  // namespace ovra::sys
