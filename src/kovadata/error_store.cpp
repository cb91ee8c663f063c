#include "kovadata/error_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace ovra::io::kova {
namespace {

constexpr const char* kNoError = "<no error>";
constexpr const char* kOutOfMemory = "Out of memory.";
constexpr std::size_t kFamilies = 3;

// The texts of the calling thread. A thread_local with a destructor keeps the
// library loaded until its thread has ended, so a host may unload the library
// while threads that failed live on; a slot whose clean-up sat in the library
// would be called after the unload.
thread_local std::array<std::optional<std::string>, kFamilies> texts;

}  // namespace

void ErrorStore::store(const std::exception& error) noexcept {
  try {
    texts[family_] = error.what();
  } catch (...) {
    // No room for the text itself: a short one fits the string's own storage,
    // so that nothing escapes into the host.
    texts[family_] = kOutOfMemory;
  }
}

std::string_view ErrorStore::text() const noexcept {
  const std::optional<std::string>& stored = texts[family_];
  return stored ? std::string_view(*stored) : std::string_view(kNoError);
}

std::string ErrorStore::read() const { return std::string(text()); }

std::uint32_t ErrorStore::copy(char* buffer, std::uint32_t length) const noexcept {
  // Straight from the stored text: a copy of it could need memory the host no
  // longer has.
  const std::string_view message = text();
  const auto result = static_cast<std::uint32_t>(message.size() + 1);
  if (length == 0) return result;
  const std::size_t copied = std::min<std::size_t>(message.size(), std::min(result, length) - 1);
  std::memcpy(buffer, message.data(), copied);
  buffer[copied] = '\0';
  return result;
}

ErrorStore& frameErrors() {
  static ErrorStore store(0);
  return store;
}

ErrorStore& visualizationErrors() {
  static ErrorStore store(1);
  return store;
}

ErrorStore& spectrumOnlyErrors() {
  static ErrorStore store(2);
  return store;
}

}  // namespace ovra::io::kova
