#include "kovadata/error_store.h"

#include <algorithm>
#include <cstring>

namespace ovra::io::kova {
namespace {

constexpr const char* kNoError = "<no error>";

}  // namespace

void ErrorStore::store(const std::exception& error) {
  if (text_.get() == nullptr) text_.reset(new std::string);  // NOLINT: owned by the thread slot
  *text_ = error.what();
}

std::string ErrorStore::read() const { return text_.get() != nullptr ? *text_ : std::string(kNoError); }

std::uint32_t ErrorStore::copy(char* buffer, std::uint32_t length) const {
  const std::string text = read();
  const auto result = static_cast<std::uint32_t>(text.size() + 1);
  if (length == 0) return result;
  const std::size_t copied = std::min<std::size_t>(text.size(), std::min(result, length) - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return result;
}

ErrorStore& frameErrors() {
  static ErrorStore store;
  return store;
}

ErrorStore& visualizationErrors() {
  static ErrorStore store;
  return store;
}

ErrorStore& spectrumOnlyErrors() {
  static ErrorStore store;
  return store;
}

}  // namespace ovra::io::kova
