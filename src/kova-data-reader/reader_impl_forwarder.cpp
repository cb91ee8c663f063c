/*
 * Answers the reader interface by passing each call to the database, the calibration provider or
 * the approximator of the owned ReaderImpl. Nothing is computed or cached here, so results and
 * exceptions are those of the part that was asked.
 */
#include "kova-data-reader/reader_impl_forwarder.h"

namespace ovra::io::kova {

// The caller shares ownership, so the database object can outlive this reader.
std::shared_ptr<sqlite::SqliteDatabase> ReaderImplForwarder::getDatabase() const {
  return impl_->dataHolder().database();
}

std::optional<std::string> ReaderImplForwarder::getCalibrationInfoString(bool negativePolarity,
                                                                         const std::string& key) const {
  return impl_->provider().getCalibrationInfoString(negativePolarity, key);
}

std::optional<std::vector<unsigned char>> ReaderImplForwarder::getCalibrationInfoBlob(bool negativePolarity,
                                                                                      const std::string& key) const {
  return impl_->provider().getCalibrationInfoBlob(negativePolarity, key);
}

// Goes through the approximator, so that an approximation chosen at opening can apply. The
// approximator gets its transformations from the provider through the callback set in
// createReaderImpl.
std::shared_ptr<const ovra::calibration::ICalibrationTransformator> ReaderImplForwarder::getMzTrafo(
    std::int64_t frameId, bool useReferenceCalibrator) const {
  return impl_->approximator().getMzTrafo(frameId, useReferenceCalibrator);
}

std::shared_ptr<ovra::calibration::ICalibrationTransformator> ReaderImplForwarder::getReferenceMzTrafo(
    bool negativePolarity) const {
  return impl_->provider().getReferenceMzTrafo(negativePolarity);
}

// Asks the provider directly, so the approximation setting plays no part.
std::shared_ptr<ovra::calibration::ICalibrationTransformator> ReaderImplForwarder::getInstrumentMzTrafo(
    std::int64_t frameId) const {
  return impl_->provider().getInstrumentMzTrafo(frameId);
}

std::shared_ptr<ovra::calibration::ICalibrationTransformator> ReaderImplForwarder::getInstrumentReferenceMzTrafo(
    bool negativePolarity) const {
  return impl_->provider().getInstrumentReferenceMzTrafo(negativePolarity);
}

// createReaderImpl dereferences the UUID whenever this is true, so the two answers must agree.
bool ReaderImplForwarder::hasRecalibratedState() const { return impl_->provider().hasRecalibratedState(); }

std::optional<std::string> ReaderImplForwarder::getCalibrationStateUUID() const {
  return impl_->provider().getCalibrationStateUUID();
}

}  // namespace ovra::io::kova
