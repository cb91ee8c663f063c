/*
 * Writes a new SQLite database from SQL text and typed cells. The constructor opens the file, and
 * insert builds a parameterised statement that run prepares, binds and steps once, while exec
 * hands its text straight to SQLite. All of them share the one connection held in db_, and a
 * failing SQLite call ends in a std::runtime_error.
 */
#include "support/sqlite_file.h"

#include <stdexcept>

namespace kova_test {
namespace {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3* db, const std::string& sql) {
  throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
}

int bind(sqlite3_stmt* statement, int index, const Cell& cell) {
  struct Binder {
    sqlite3_stmt* statement;
    int index;
    int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
    int operator()(std::int64_t v) const { return sqlite3_bind_int64(statement, index, v); }
    int operator()(double v) const { return sqlite3_bind_double(statement, index, v); }
    int operator()(const std::string& v) const {
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the cell need not outlive the bind
      // call.
      return sqlite3_bind_text(statement, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int operator()(const Bytes& v) const {
      return sqlite3_bind_blob(statement, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
  };
  return std::visit(Binder{statement, index}, cell);
}

}  // namespace

SqliteFile::SqliteFile(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open(path.string().c_str(), &db);
  // Ownership is taken before the check because a failed open usually still yields a handle, which
  // holds the error message and must be closed when the constructor throws.
  db_.reset(db);
  if (rc != SQLITE_OK) fail(db, "open " + path.string());
}

void SqliteFile::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied first, since the message belongs to SQLite and is freed before the throw.
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(text + " in: " + sql);
  }
}

void SqliteFile::run(const std::string& sql, const std::vector<Cell>& cells) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) fail(db_.get(), sql);
  const Statement statement(raw);
  // SQLite numbers parameters from 1, so cells[0] binds to parameter 1; parameters without a cell
  // stay NULL.
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (bind(raw, static_cast<int>(i + 1), cells[i]) != SQLITE_OK) fail(db_.get(), sql);
  // Only SQLITE_DONE passes, so a statement that returns a row throws too.
  if (sqlite3_step(raw) != SQLITE_DONE) fail(db_.get(), sql);
}

void SqliteFile::insert(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<Cell>& cells) {
  std::string names;
  std::string marks;
  // Columns {"A", "B"} give names "A, B" and marks "?, ?".
  for (const auto& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  run("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", cells);
}

}  // namespace kova_test
