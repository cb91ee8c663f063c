/*
 * Checks the conversion of UTF-16 text to the ANSI (Windows-1252) and OEM (437) code pages. A
 * small table fixes chosen characters and the "?" that replaces what a page lacks, then the whole
 * basic plane except surrogates is compared with iconv. The other tests cover the option that
 * follows the file API code page, which is shared state and has to be set back, and the errors for
 * unknown options and reversed ranges.
 */
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utf8/checked.h>

#include "foundation/platform/code_pages.h"
#include "foundation/text/native_encoding.h"

namespace {

using ovra::platform::CodePage;
using ovra::sys::NativeEncodingOption;
using ovra::sys::utf16_to_native;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Passing data() and size() keeps embedded zeros, which a terminated string would cut off.
std::string convert(const std::u16string& text, NativeEncodingOption::type option) {
  return utf16_to_native(text.data(), text.data() + text.size(), option);
}

TEST(NativeEncoding, ConvertsToTheSelectedCodePage) {
  const struct {
    std::u16string text;
    std::string ansi;
    std::string oem;
  } cases[] = {
      {u"C:\\data\\run 1.d", "C:\\data\\run 1.d", "C:\\data\\run 1.d"},
      {u"\u00e9\u00fc\u00df", "\xe9\xfc\xdf", "\x82\x81\xe1"},
      {u"\u20ac", "\x80", "?"},
      {u"\u2591\u03c0", "??", "\xb0\xe3"},
      {u"\u00a0\u00ff", "\xa0\xff", "\xff\x98"},
      {u"\u0100\u4e2d", "??", "??"},
      {u"a\U0001F600b", "a?b", "a?b"},  // one character outside the basic plane
      {u"a\xd800"
       u"b",
       "a?b", "a?b"},  // an unpaired surrogate
      {std::u16string(u"\0x", 2), std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convert(c.text, NativeEncodingOption::Ansi), c.ansi);
    EXPECT_EQ(convert(c.text, NativeEncodingOption::Oem), c.oem);
  }
}

// glibc's tables serve as an independent check of every character of the
// basic plane. They lack the five unassigned bytes of Windows-1252, which the
// Windows tables map to the C1 controls of the same value.
std::string iconvByte(iconv_t converter, char16_t unit) {
  // Low byte first, as the UTF-16LE converter expects, whatever the byte order of the host.
  char in[2] = {static_cast<char>(unit & 0xff), static_cast<char>(unit >> 8)};
  char out[8];
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = sizeof in;
  std::size_t outLeft = sizeof out;
  // Null buffers return the converter to its initial state, so a failed character cannot affect
  // the next one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return "?";
  return std::string(out, outPointer);
}

TEST(NativeEncoding, AgreesWithAnIndependentTableOnTheWholeBasicPlane) {
  const struct {
    const char* iconvName;
    CodePage page;
  } pages[] = {{"CP1252", CodePage::Ansi}, {"IBM437", CodePage::Oem}};
  for (const auto& p : pages) {
    iconv_t converter = iconv_open(p.iconvName, "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no iconv table for " << p.iconvName;
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t code = 0; code < 0x10000; ++code) {
      const auto unit = static_cast<char16_t>(code);
      if (unit >= 0xD800 && unit <= 0xDFFF) continue;
      std::string expected = iconvByte(converter, unit);
      const bool unassigned1252 = unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
      if (p.page == CodePage::Ansi && unassigned1252) expected = std::string(1, static_cast<char>(unit));
      ASSERT_EQ(*ovra::platform::utf16ToCodePage(std::u16string_view(&unit, 1), p.page), expected)
          << p.iconvName << " U+" << std::hex << static_cast<unsigned>(code);
    }
    iconv_close(converter);
  }
}

TEST(NativeEncoding, FileApiOptionFollowsTheFileFunctions) {
  const std::u16string text = u"\u00e9";
  EXPECT_EQ(convert(text, NativeEncodingOption::FileApis), "\xe9");
  ovra::platform::setFileApiCodePage(CodePage::Oem);
  EXPECT_EQ(convert(text, NativeEncodingOption::FileApis), "\x82");
  // Sets the shared code page back to ANSI, which the first check of this test relies on.
  ovra::platform::setFileApiCodePage(CodePage::Ansi);
  EXPECT_EQ(convert(text, NativeEncodingOption::FileApis), "\xe9");
}

TEST(NativeEncoding, RejectsUnknownOptionsOnlyForNonEmptyText) {
  const auto option = [](int value) { return static_cast<NativeEncodingOption::type>(value); };
  // Empty text returns before the option is examined, so even 7 passes.
  EXPECT_EQ(convert(u"", option(7)), "");
  EXPECT_THAT([&] { convert(u"x", option(3)); },
              ThrowsMessage<std::runtime_error>(StrEq("Invalid native encoding option (ordinal value: 3)")));
  EXPECT_THAT([&] { convert(u"x", option(-1)); },
              ThrowsMessage<std::runtime_error>(StrEq("Invalid native encoding option (ordinal value: -1)")));
  const char16_t text[] = u"ab";
  // The range begins two units after its end and must be refused, not walked.
  EXPECT_THROW(utf16_to_native(text + 2, text, NativeEncodingOption::Ansi), utf8::exception);
}

}  // namespace
