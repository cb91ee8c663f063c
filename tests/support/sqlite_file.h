#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sqlite3.h>

namespace kova_test {

using Bytes = std::vector<std::uint8_t>;

// One value of a table cell; std::monostate is NULL.
using Cell = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

// Makes a cell from an optional value: nothing becomes NULL.
template <typename T>
Cell optionalCell(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return Cell(*value);
}

// A freshly created SQLite file written through plain statements. Errors throw
// std::runtime_error with SQLite's message and the statement.
class SqliteFile {
 public:
  // Replaces any file at the path.
  explicit SqliteFile(const std::filesystem::path& path);

  void exec(const std::string& sql);
  // Runs one statement with the cells bound to its parameters in order.
  void run(const std::string& sql, const std::vector<Cell>& cells);
  void insert(const std::string& table, const std::vector<std::string>& columns, const std::vector<Cell>& cells);

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace kova_test
