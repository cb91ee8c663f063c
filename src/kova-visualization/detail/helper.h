#pragma once

#include <string>

namespace ovra::algorithm::kova_projections {

// Throws std::logic_error with the text, carrying function, file, line and stack.
[[noreturn]] void throwLogic(const std::string& text);

}  // namespace ovra::algorithm::kova_projections
