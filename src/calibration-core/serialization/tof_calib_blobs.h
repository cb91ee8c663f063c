#pragma once

#include <memory>
#include <vector>

#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration {

class ICalibrationTransformator;
class ICalibrationConstantsPhysical;

// The blocks of the two TOF families. Where a layout holds the compensation flag, modes 1 and 3 write
// 1, mode 2 writes 0 and every other mode 255. The blocks keep the names their layouts have always had.
// NOLINTBEGIN(bugprone-reserved-identifier)

// Time delay, time base, c0, c1, c2.
struct _TOF_CAL_PARAM : SizedLegacyBlock<40> {};
// The TOF block, the compensation flag (int32), the first reference temperature.
struct _TOF_CAL_PARAM_CORR : SizedLegacyBlock<52> {};
// The TOF block, the compensation flag, the four mode bytes, the first reference temperature and the
// first correction factor.
struct _TOF_CAL_PARAM_TEMP_REF : SizedLegacyBlock<64> {};
// Time delay, time base, c0 to c3 and the mass shift.
struct _TOF2_CAL_PARAM : SizedLegacyBlock<56> {};

// NOLINTEND(bugprone-reserved-identifier)

// The TOF2 block, the compensation mode as stored (int32), the offset of the temperatures from the
// start of the block (int32, 0 when there are none), their count (int16) and two zero bytes; then
// the temperatures.
struct Tof2TempCorrCalibrationBlock : SizedLegacyBlock<68> {};
// The TOF2 block, the four mode bytes, four zero bytes, the compensation flag, the offsets of the
// temperatures and of the correction factors (int32 each), their counts (int16 each); then the
// temperatures and the correction factors.
struct Tof2TempCorrCalibrationRefBlock : SizedLegacyBlock<80> {};

using TOFCalibrationRefBlock = GenericCalibRef<RWAdapter<_TOF_CAL_PARAM>>;
using TOF2CalibrationRefBlock = GenericCalibRef<RWAdapter<_TOF2_CAL_PARAM>>;

// Each mapping clears its block, then fills it from the transformator, or throws
// std::invalid_argument when the transformator lacks the constants or the mode information the
// block needs.
namespace VYXConversionUtil {

void MapVYX2JOQ(_TOF_CAL_PARAM& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(TOFCalibrationRefBlock& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(_TOF_CAL_PARAM_CORR& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(_TOF_CAL_PARAM_TEMP_REF& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(_TOF2_CAL_PARAM& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(TOF2CalibrationRefBlock& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(Tof2TempCorrCalibrationBlock& block, const ICalibrationTransformator& transformator);
void MapVYX2JOQ(Tof2TempCorrCalibrationRefBlock& block, const ICalibrationTransformator& transformator);

}  // namespace VYXConversionUtil

// Time delay and time base, then 0, 1 and 0 in the places of c0, c1 and c2.
void MapTOFPhysicalConstants2JOQ(const std::shared_ptr<ICalibrationConstantsPhysical>& physical, _TOF_CAL_PARAM& block);

// The block of a TOF model, chosen by whether the transformator carries measurement-mode information
// and temperature-compensated constants. A failure leaves the byte vector as it was.
void writeTofCalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);
void writeTof2CalibBlob(const ICalibrationTransformator& transformator, std::vector<unsigned char>& blob);

}  // namespace ovra::calibration
