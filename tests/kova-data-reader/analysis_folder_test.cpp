/*
 * Checks how an analysis folder is opened and how its metadata and frame table are read. Each test
 * writes a small analysis into the fixture's folder and opens it with DataHolder, which looks at
 * the folder, then its files, then the schema version. The metadata functions work on the holder's
 * database, and FrameInfoCache is built on the open holder. Expected messages are compared in full
 * where they are fixed, so a change of wording fails here too.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/diagnostics/data_errors.h"
#include "kova-data-reader/data_holder.h"
#include "kova-data-reader/frame_info_cache.h"
#include "kova-data-reader/global_metadata.h"
#include "support/analysis.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ovra::io::kova::DataHolder;
using ovra::io::kova::FrameInfoCache;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

class AnalysisFolder : public ::testing::Test {
 protected:
  fs::path folder_ = kova_test::scratchFolder();

  void SetUp() override { fs::remove_all(folder_); }
  void TearDown() override { fs::remove_all(folder_); }

  // Does not clear the folder first. Tests that write several times rely on writeAnalysis to
  // replace the earlier analysis.
  void write(const kova_test::Analysis& analysis) { kova_test::writeAnalysis(folder_, analysis); }
  DataHolder open(bool isMox = true) { return DataHolder(folder_.string(), isMox); }
};

// Frame ids start at 1, so frames[0] is the frame with Id 1. Each frame gets the same minimal
// content.
kova_test::Analysis analysisWithFrames(int count) {
  kova_test::Analysis analysis;
  for (int i = 0; i < count; ++i) analysis.frames.emplace_back().scans = {{{10, 5}}};
  return analysis;
}

TEST_F(AnalysisFolder, RefusesMissingFolderFilesAndNewerSchemas) {
  EXPECT_THAT([&] { open(); },
              ThrowsMessage<std::runtime_error>(StrEq("Specified analysis directory does not exist.")));

  fs::create_directories(folder_);
  // This file serves twice: as a path that is not a directory, and as an analysis.mox that exists,
  // so that the next open gets as far as the missing analysis.mox_bin. Its text is no SQLite
  // database, so the file check has to come before any reading.
  std::ofstream(folder_ / "analysis.mox") << "x";
  EXPECT_THAT([&] { DataHolder((folder_ / "analysis.mox").string(), true); },
              ThrowsMessage<std::runtime_error>(StrEq("Specified path is not a directory.")));
  EXPECT_THAT([&] { open(); },
              ThrowsMessage<std::runtime_error>(StrEq((folder_ / "analysis.mox_bin").string() + " doesn't exist.")));

  write(analysisWithFrames(1));
  // The folder now holds a complete MOX analysis, but the flag alone decides which file is looked
  // for.
  EXPECT_THAT([&] { open(false); },
              ThrowsMessage<std::runtime_error>(StrEq((folder_ / "analysis.qel").string() + " doesn't exist.")));

  auto newer = analysisWithFrames(1);
  newer.schemaMajor = 4;
  newer.schemaMinor = 2;
  write(newer);
  EXPECT_THAT([&] { open(); }, ThrowsMessage<std::runtime_error>(StrEq("MOX schema version 4.2 not supported.")));
}

TEST_F(AnalysisFolder, OpensAndReportsSchema) {
  auto analysis = analysisWithFrames(1);
  analysis.schemaMinor = 5;
  write(analysis);
  const DataHolder holder = open();
  EXPECT_TRUE(holder.isMox());
  EXPECT_EQ(holder.getSchemaVersionMajor(), 3);
  EXPECT_EQ(holder.getSchemaVersionMinor(), 5);
}

TEST_F(AnalysisFolder, GlobalMetadataGetters) {
  using namespace ovra::io::kova;
  auto analysis = analysisWithFrames(1);
  analysis.metadata["Plus"] = "+12";
  analysis.metadata["Trailing"] = "12 ";
  analysis.metadata["Empty"] = "";
  analysis.metadata["Minus"] = "-1";
  analysis.metadata["Null"] = std::nullopt;
  analysis.metadata["Exponent"] = "1e";
  // The metadata container holds one value for each key, so a key with two rows has to be inserted
  // by SQL.
  analysis.extraSql = {"INSERT INTO GlobalMetadata (Key, Value) VALUES ('Twice', '1'), ('Twice', '2')"};
  write(analysis);
  auto holder = open();
  auto& db = *holder.database();

  EXPECT_EQ(convertGlobalMetadatum<int>("Plus", readGlobalMetadatumRequired(db, "Plus")), 12);
  // A minus sign is accepted for an unsigned type and the value wraps: -1 becomes 2^32 - 1 =
  // 4294967295.
  EXPECT_EQ(convertGlobalMetadatum<unsigned>("Minus", readGlobalMetadatumRequired(db, "Minus")), 4294967295u);
  // The whole text has to be a number: the blank after 12 is refused, and an empty text does not
  // count as 0.
  for (const char* key : {"Trailing", "Empty"})
    EXPECT_THAT([&] { convertGlobalMetadatum<int>(key, readGlobalMetadatumRequired(db, key)); },
                ThrowsMessage<CorruptDataError>(
                    StrEq(std::string("Global metadatum ") + key + " not interpretable as desired type.")));
  // An exponent without digits is not cut back to 1.
  EXPECT_THROW(convertGlobalMetadatum<double>("Exponent", "1e"), CorruptDataError);

  // A NULL value and an absent key look the same to this function. The required variant turns them
  // into a CorruptDataError, while queryGlobalMetadatum reports NULL together with its SQL text.
  EXPECT_FALSE(readGlobalMetadatum(db, "Null"));
  EXPECT_FALSE(readGlobalMetadatum(db, "NoSuchKey"));
  EXPECT_THAT([&] { readGlobalMetadatumRequired(db, "Null"); },
              ThrowsMessage<CorruptDataError>(StrEq("Global metadatum Null not set but required.")));
  EXPECT_THAT([&] { queryGlobalMetadatum<int>(db, "Null"); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Query result unexpectedly NULL: SELECT Value FROM GlobalMetadata WHERE Key='Null'")));

  // With two rows for a key, this function hands out the first, where queryGlobalMetadatum refuses
  // to choose.
  EXPECT_EQ(*readGlobalMetadatum(db, "Twice"), "1");
  EXPECT_THAT([&] { queryGlobalMetadatum<int>(db, "Twice"); },
              ThrowsMessage<std::runtime_error>(HasSubstr("Query resulted in more than one result: ")));
  // A key that is not a plain name never reaches the SQL text.
  EXPECT_THROW(queryGlobalMetadatum<int>(db, "x' OR '1'='1"), std::invalid_argument);
  // Here the same text is just a key that no row has. If it became part of the condition, every
  // row would match and a value would come back.
  EXPECT_FALSE(readGlobalMetadatum(db, "x' OR '1'='1"));
}

TEST_F(AnalysisFolder, FrameInfoFollowsSchema) {
  const struct {
    int major, minor;
    // 3.5 and 3.6 stand on either side of the version that brings the pressure; accumulation times
    // are there in 2.1 but not in 1.0.
    bool hasPressure, hasTimes;
  } schemas[] = {{1, 0, false, false}, {2, 1, false, true}, {3, 5, false, true}, {3, 6, true, true}};
  for (const auto& schema : schemas) {
    SCOPED_TRACE(std::to_string(schema.major) + "." + std::to_string(schema.minor));
    auto analysis = analysisWithFrames(4);
    analysis.schemaMajor = schema.major;
    analysis.schemaMinor = schema.minor;
    analysis.frames[0].accumulationTime = 80;
    analysis.frames[0].pressure = 2.75;
    analysis.frames[1].polarity = "-";
    analysis.frames[1].storeBlock = false;
    // Only the exact text "-" makes a frame negative; NULL and "neg" both count as positive.
    analysis.frames[2].polarity = std::nullopt;
    analysis.frames[3].polarity = "neg";
    write(analysis);
    // Holder and cache live for one round only, so the database is closed before the next round
    // writes to the same folder.
    const auto holder = open();
    const FrameInfoCache cache(holder);

    const auto& first = cache.getFrameInfo(1);
    EXPECT_EQ(first.kovaId, 0);
    EXPECT_FALSE(first.isNegativePolarity);
    // A schema without the column gives 0, although the analysis was given 80.
    EXPECT_EQ(first.accumulationTime, schema.hasTimes ? 80 : 0);
    EXPECT_EQ(first.numPeaks, -1);
    EXPECT_EQ(first.t1, 25.0);
    EXPECT_EQ(first.pressure.has_value(), schema.hasPressure);
    if (schema.hasPressure) {
      EXPECT_EQ(*first.pressure, 2.75);
    }
    // A frame without a block has no position, in every schema.
    EXPECT_EQ(cache.getFrameInfo(2).kovaId, -1);
    EXPECT_TRUE(cache.getFrameInfo(2).isNegativePolarity);
    EXPECT_FALSE(cache.getFrameInfo(3).isNegativePolarity);
    EXPECT_FALSE(cache.getFrameInfo(4).isNegativePolarity);
    // The reference from the first call still names the cached entry after other frames were
    // looked up, so callers may hold on to it while the cache lives.
    EXPECT_EQ(&cache.getFrameInfo(1), &first);
    // The second attempt shows that a failed lookup leaves no entry behind that would later pass
    // for a frame.
    for (int attempt = 0; attempt < 2; ++attempt)
      EXPECT_THAT([&] { cache.getFrameInfo(99); }, ThrowsMessage<ovra::io::kova::CorruptFrameDataError>(StrEq(
                                                       "CorruptFrameDataError for FrameId=99: Frame doesn't exist")));
  }
}

TEST(FrameInfoStatement, RefusesUnknownMajors) {
  EXPECT_THAT(
      [] { FrameInfoCache::getFrameInfoStatement(true, 0, 0); },
      ThrowsMessage<std::runtime_error>(StrEq("Unexpected schema version in FrameInfoCache::getFrameInfoStatement()")));
  // Version 0.0 is refused with true but accepted with false. A NULL peak count is read as -1.
  EXPECT_THAT(FrameInfoCache::getFrameInfoStatement(false, 0, 0), HasSubstr("COALESCE(NumPeaks, -1)"));
}

}  // namespace
