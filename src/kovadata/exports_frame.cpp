// The kova_ exports: open, close, scans and conversions of a frame-data handle.
#include <memory>

#include "kovadata/kovadata.h"
#include "kovadata/qeldata.h"

#include "foundation/platform/team_size.h"
#include "kovadata/analysis_path.h"
#include "kovadata/error_store.h"
#include "kovadata/frame_instance.h"

using namespace ovra::io::kova;
using ovra::calibration::ICalibrationTransformator;
using ovra::calibration::kova::ITransformator;

namespace {

// Shared body of both m/z conversions: the member function passed as `operation` alone decides the
// direction. The result is 1, or 0 once a std::exception has been stored in frameErrors().
template <class Operation>
uint32_t convertMz(uint64_t handle, int64_t frameId, const double* in, double* out, uint32_t count,
                   Operation operation) {
  return guarded(frameErrors(), 0u, [&] {
    instanceOf(handle).mzConversionFunc(frameId, in, out, count, operation);
    return 1u;
  });
}

// Counterpart of convertMz for the four mobility conversions, with the same results of 1 and 0.
uint32_t convertMobility(uint64_t handle, int64_t frameId, const double* in, double* out, uint32_t count,
                         Instance::MobilityOperation operation) {
  return guarded(frameErrors(), 0u, [&] {
    instanceOf(handle).mobConversionFunc(frameId, in, out, count, operation);
    return 1u;
  });
}

// Unlike the conversions, this passes on the number that Instance::readScans returns, so a caller
// must not compare it with 1. A failure gives 0.
uint32_t readScans(uint64_t handle, int64_t frameId, uint32_t scanBegin, uint32_t scanEnd, void* buffer,
                   uint32_t length, NormalizationType normalization) {
  return guarded(frameErrors(), 0u, [&] {
    return instanceOf(handle).readScans(frameId, scanBegin, scanEnd, buffer, length, normalization);
  });
}

}  // namespace

extern "C" {

// Strategy 0 goes through pressureCompensationFromExport just as a client's own value would, so
// both ways of opening share one path.
uint64_t kova_open(const char* analysis_dir_utf8, uint32_t use_recalibrated_state) {
  return kova_open_v2(analysis_dir_utf8, use_recalibrated_state, 0);
}

uint64_t kova_open_v2(const char* analysis_dir_utf8, uint32_t use_recalibrated_state,
                      int32_t pressure_compensation_strategy) {
  // guarded takes its return type from the failure value. A plain 0u would make that type 32 bits
  // wide and cut the address returned below, hence uint64_t{0}.
  return guarded(frameErrors(), uint64_t{0}, [&] {
    // Runs before the instance is made, so a path refused here opens nothing.
    validateUtf8Path(analysis_dir_utf8);
    const auto strategy = pressureCompensationFromExport(pressure_compensation_strategy);
    auto instance = std::make_unique<Instance>(analysis_dir_utf8, use_recalibrated_state != 0, strategy);
    // Releasing is the last step: until here the unique_ptr frees the instance if something
    // throws. From here on the client owns it and has to give it back through kova_close.
    return reinterpret_cast<uint64_t>(instance.release());
  });
}

// Takes ownership back and deletes the instance on leaving the function. Handle 0 becomes a null
// pointer, for which nothing is deleted. The handle must come from kova_open or kova_open_v2,
// since a qel_ handle points to another type, and it must not be used afterwards.
void kova_close(uint64_t handle) {
  std::unique_ptr<Instance> owned(reinterpret_cast<Instance*>(handle));  // NOLINT: the handle is the address
}

uint32_t kova_has_recalibrated_state(uint64_t handle) {
  // Cannot fail on a valid handle; a zero handle reads as "no state" with a stored text.
  return guarded(frameErrors(), 0u, [&] { return instanceOf(handle).reader().hasRecalibratedState() ? 1u : 0u; });
}

// Both names forward to the same setter, and neither takes a handle, so the number isn't tied to
// one open analysis.
void kova_set_num_threads(uint32_t num_threads) { ovra::platform::setTeamSize(num_threads); }
void qel_set_num_threads(uint32_t num_threads) { ovra::platform::setTeamSize(num_threads); }

// Differs from kova_read_scans_internal only in the normalization: Default here, None there.
uint32_t kova_read_scans_v2(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end, void* buffer,
                            uint32_t length) {
  return readScans(handle, frame_id, scan_begin, scan_end, buffer, length, NormalizationType::Default);
}

uint32_t kova_read_scans_internal(uint64_t handle, int64_t frame_id, uint32_t scan_begin, uint32_t scan_end,
                                  void* buffer, uint32_t length) {
  return readScans(handle, frame_id, scan_begin, scan_end, buffer, length, NormalizationType::None);
}

uint32_t kova_index_to_mz(uint64_t handle, int64_t frame_id, const double* index_in, double* mz_out, uint32_t count) {
  return convertMz(handle, frame_id, index_in, mz_out, count, &ICalibrationTransformator::DIndexToMassInto);
}

uint32_t kova_mz_to_index(uint64_t handle, int64_t frame_id, const double* mz_in, double* index_out, uint32_t count) {
  return convertMz(handle, frame_id, mz_in, index_out, count, &ICalibrationTransformator::MassToDIndexInto);
}

// `count` is the number of values in both arrays, here and in the three exports that follow.
uint32_t kova_scannum_to_oneoverk0(uint64_t handle, int64_t frame_id, const double* scannum_in, double* oneoverk0_out,
                                   uint32_t count) {
  return convertMobility(handle, frame_id, scannum_in, oneoverk0_out, count, &ITransformator::scanNumToOneOverK0);
}

uint32_t kova_oneoverk0_to_scannum(uint64_t handle, int64_t frame_id, const double* oneoverk0_in, double* scannum_out,
                                   uint32_t count) {
  return convertMobility(handle, frame_id, oneoverk0_in, scannum_out, count, &ITransformator::oneOverK0ToScanNum);
}

uint32_t kova_scannum_to_voltage(uint64_t handle, int64_t frame_id, const double* scannum_in, double* voltage_out,
                                 uint32_t count) {
  return convertMobility(handle, frame_id, scannum_in, voltage_out, count, &ITransformator::scanNumToVoltage);
}

uint32_t kova_voltage_to_scannum(uint64_t handle, int64_t frame_id, const double* voltage_in, double* scannum_out,
                                 uint32_t count) {
  return convertMobility(handle, frame_id, voltage_in, scannum_out, count, &ITransformator::voltageToScanNum);
}

}  // extern "C"
