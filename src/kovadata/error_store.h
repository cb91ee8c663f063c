#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ovra::io::kova {

// The last error text of one family of exports, kept per calling thread. A
// thread's text is created on its first failure, replaced by every later one,
// never cleared by a success, and freed when the thread ends.
class ErrorStore {
 public:
  // `family` tells the stores apart: 0, 1 or 2.
  // Constant, so that a store is made with the library, not by its first call.
  constexpr explicit ErrorStore(std::size_t family) : family_(family) {}

  // Never throws: with no memory for the text, a short one stands in for it.
  void store(const std::exception& error) noexcept;
  std::string read() const;

  // Copies the text into `buffer` cut to `length` - 1 bytes and terminated
  // (nothing when `length` is 0); returns the text's length plus one. Needs
  // no memory, so it also answers when the host has none left.
  std::uint32_t copy(char* buffer, std::uint32_t length) const noexcept;

 private:
  // The calling thread's text, or the text that stands for none.
  std::string_view text() const noexcept;

  std::size_t family_;
};

ErrorStore& frameErrors();
ErrorStore& visualizationErrors();
ErrorStore& spectrumOnlyErrors();

// Runs `body` and returns its result; a std::exception becomes `failure`, with
// its text stored for the calling thread.
template <class R, class Body>
R guarded(ErrorStore& store, R failure, Body&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    store.store(error);
    return failure;
  }
}

}  // namespace ovra::io::kova
