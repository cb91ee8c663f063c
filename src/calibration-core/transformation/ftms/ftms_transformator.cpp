/*
 * Holds the type word choice and the legacy block writer shared by the FTMS models; neither
 * depends on the parameters of the class template.
 */
#include "calibration-core/transformation/ftms/ftms_transformator.h"

#include "calibration-core/serialization/ion_trap_ftms_calib_blocks.h"
#include "calibration-core/serialization/legacy_block.h"

namespace ovra::calibration::Transformation::detail {
namespace {

constexpr std::uint16_t kFtmsTypeWord = 257;
constexpr std::uint16_t kFtmsAlternativeTypeWord = 258;

}  // namespace

// Constants that are not FTMS constants get 257 rather than an error; 258 needs FTMS constants
// that ask for it.
std::uint16_t ftmsTypeWord(const ICalibrationConstantsFunctional& functional) {
  const auto* ftms = dynamic_cast<const ICalibrationConstantsFunctionalFTMS*>(&functional);
  return ftms != nullptr && ftms->UsesAlternativeTypeWord() ? kFtmsAlternativeTypeWord : kFtmsTypeWord;
}

void writeFtmsBlob(const ICalibrationTransformatorFTMS& transformator, std::vector<unsigned char>& blob) {
  _FTMS_CAL_PARAM block;
  VYXConversionUtil::MapVYX2JOQ(block, transformator);
  appendLegacyBlock(block, blob);
}

}  // namespace ovra::calibration::Transformation::detail
