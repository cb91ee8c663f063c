#include "kova-data-reader/data_holder.h"

#include <stdexcept>

#include <fmt/format.h>
#include <boost/filesystem/operations.hpp>

#include "foundation/diagnostics/throw.h"
#include "foundation/platform/native_path.h"
#include "kova-data-reader/global_metadata.h"

namespace ovra::io::kova {
namespace {

constexpr int kNewestSchemaMajor = 3;
constexpr const char* kBusyTimeoutPragma = "PRAGMA busy_timeout=15000";

void requireFolder(const boost::filesystem::path& folder) {
  boost::system::error_code error;
  const auto status = boost::filesystem::status(folder, error);
  if (error || !boost::filesystem::exists(status))
    OVRA_THROW(std::runtime_error("Specified analysis directory does not exist."));
  if (!boost::filesystem::is_directory(status)) OVRA_THROW(std::runtime_error("Specified path is not a directory."));
}

void requireFile(const boost::filesystem::path& file) {
  boost::system::error_code error;
  if (!boost::filesystem::exists(file, error)) OVRA_THROW(std::runtime_error(file.string() + " doesn't exist."));
}

}  // namespace

DataHolder::DataHolder(const boost::filesystem::path& folder, bool isMox)
    : isMox_(isMox), database_(std::make_shared<sqlite::SqliteDatabase>()) {
  requireFolder(folder);
  const auto databasePath = folder / (isMox ? "analysis.mox" : "analysis.qel");
  const auto binaryPath = folder / (isMox ? "analysis.mox_bin" : "analysis.qel_bin");
  requireFile(databasePath);
  requireFile(binaryPath);

  database_->open(platform::utf8Path(databasePath));
  database_->execUpdate(kBusyTimeoutPragma);
  schemaMajor_ = queryGlobalMetadatum<int>(*database_, "SchemaVersionMajor");
  schemaMinor_ = queryGlobalMetadatum<int>(*database_, "SchemaVersionMinor");
  if (schemaMajor_ > kNewestSchemaMajor)
    OVRA_THROW(std::runtime_error(fmt::format("MOX schema version {}.{} not supported.", schemaMajor_, schemaMinor_)));

  // A plain read-only open shares the file with writers and other readers; the
  // stream reads at its own position, so a forked child's copy of this holder
  // and the parent's never move each other's reads, and it closes the file on
  // exec, as the database engine does with its own files.
  if (!binaryStream_.open(binaryPath.string()))
    OVRA_THROW(std::runtime_error("Can't open file: " + binaryPath.string() + " for reading."));
}

}  // namespace ovra::io::kova
