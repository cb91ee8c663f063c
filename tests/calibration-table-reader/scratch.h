/*
 * Gives tests a private folder on disk, SQLite files filled from plain statements, and a way to
 * compare a folder's contents before and after a read. A test creates the folder first and builds
 * its databases under that path. Locals are destroyed in reverse order, so a folder declared
 * before its databases is removed after they are released.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

#include "foundation/sqlite/sqlite_database.h"
#include "support/sqlite_file.h"

namespace calibration_test {

// An empty folder of the running test's own, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = kova_test::scratchFolder();
    // Clears what an interrupted run may have left at this path, so the folder starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A database written by the statements, opened through the library's layer.
inline std::shared_ptr<ovra::sqlite::SqliteDatabase> makeDatabase(const std::filesystem::path& file,
                                                                  const std::vector<std::string>& statements) {
  {
    // The inner block destroys the writer before the library opens the same file.
    kova_test::SqliteFile writer(file);
    for (const std::string& sql : statements) writer.exec(sql);
  }
  auto database = std::make_shared<ovra::sqlite::SqliteDatabase>();
  database->open(file.string());
  return database;
}

// Every file of a folder with its bytes, to show that reading changed nothing.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // The iterator does not descend into subfolders, so bare file names are unique keys.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

inline std::shared_ptr<ovra::sqlite::SqliteDatabase> openDatabase(const std::filesystem::path& file) {
  auto database = std::make_shared<ovra::sqlite::SqliteDatabase>();
  database->open(file.string());
  return database;
}

}  // namespace calibration_test
