#pragma once

#include <memory>

#include <boost/filesystem/path.hpp>

#include "foundation/platform/positional_file_stream.h"
#include "foundation/sqlite/sqlite_database.h"

namespace ovra::io::kova {

// An open analysis folder: its metadata database and the one stream through
// which every binary reader of the analysis reads its "_bin" file.
class DataHolder {
 public:
  // isMox selects the frame format ("analysis.mox"); otherwise the
  // spectrum-only format ("analysis.qel").
  DataHolder(const boost::filesystem::path& folder, bool isMox);

  DataHolder(const DataHolder&) = delete;
  DataHolder& operator=(const DataHolder&) = delete;

  bool isMox() const { return isMox_; }
  int getSchemaVersionMajor() const { return schemaMajor_; }
  int getSchemaVersionMinor() const { return schemaMinor_; }

  const std::shared_ptr<sqlite::SqliteDatabase>& database() const { return database_; }
  std::istream& binaryStream() { return binaryStream_; }

 private:
  bool isMox_;
  std::shared_ptr<sqlite::SqliteDatabase> database_;
  int schemaMajor_ = 0;
  int schemaMinor_ = 0;
  platform::PositionalFileStream binaryStream_;
};

}  // namespace ovra::io::kova
