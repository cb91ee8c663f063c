/*
 * Gives concrete readers a common base that owns one ReaderImpl and answers database and
 * calibration queries from it. A derived class hands the ReaderImpl over at construction and
 * builds its own data methods on the protected access.
 */
#pragma once

#include <memory>

#include "kova-data-reader/i_sqlite_reader.h"
#include "kova-data-reader/reader_impl.h"

namespace ovra::io::kova {

// The reader interface answered from a ReaderImpl: its database, its
// calibration provider and its approximator. Both readers stand on it.
class ReaderImplForwarder : public ISqliteReader {
 public:
  std::shared_ptr<sqlite::SqliteDatabase> getDatabase() const override;
  std::optional<std::string> getCalibrationInfoString(bool negativePolarity, const std::string& key) const override;
  std::optional<std::vector<unsigned char>> getCalibrationInfoBlob(bool negativePolarity,
                                                                   const std::string& key) const override;
  std::shared_ptr<const ovra::calibration::ICalibrationTransformator> getMzTrafo(
      std::int64_t frameId, bool useReferenceCalibrator) const override;
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getReferenceMzTrafo(
      bool negativePolarity) const override;
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentMzTrafo(
      std::int64_t frameId) const override;
  std::shared_ptr<ovra::calibration::ICalibrationTransformator> getInstrumentReferenceMzTrafo(
      bool negativePolarity) const override;
  bool hasRecalibratedState() const override;
  std::optional<std::string> getCalibrationStateUUID() const override;

  // The reference is valid only as long as this reader.
  const CopyInformation& copyInformation() const { return impl_->copyInformation(); }

 protected:
  // Takes sole ownership. The pointer must not be null, since no method checks it.
  explicit ReaderImplForwarder(std::unique_ptr<ReaderImpl> impl) : impl_(std::move(impl)) {}

  // Data methods need this non-const access because loading a block changes the buffers of the
  // ReaderImpl.
  ReaderImpl& impl() { return *impl_; }
  const ReaderImpl& impl() const { return *impl_; }

 private:
  // Being a unique_ptr, it also keeps readers from being copied, so two readers never share
  // buffers.
  std::unique_ptr<ReaderImpl> impl_;
};

}  // namespace ovra::io::kova
