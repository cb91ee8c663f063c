/*
 * Supplies a calibration with easily computed masses for the tests of the fast index-to-mass code.
 * The conversions come from the Transformator base, set up with a linear raw index and a
 * square-root mass law; the class adds the constants and recognisable marker outputs. Those
 * markers let a test tell whose method a decorator called.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/transformation/policies/constants_setting.h"
#include "calibration-core/transformation/policies/raw_index_policies.h"
#include "calibration-core/transformation/policies/raw_mass_policies.h"
#include "calibration-core/transformation/transformator_base.h"

namespace ovra::calibration::test_support {

// A calibration whose mass is the square of its raw value, raw = index * step + offset, so every
// expected mass can be worked out by hand. Its text and block are fixed markers.
class SquareLawModel final
    : public Transformation::Transformator<SquareLawModel, Transformation::RMLinear<Transformation::SquareRoot>,
                                           Transformation::RILinear, Transformation::ConstantsSettingNoAction> {
  using Base = Transformation::Transformator<SquareLawModel, Transformation::RMLinear<Transformation::SquareRoot>,
                                             Transformation::RILinear, Transformation::ConstantsSettingNoAction>;

 public:
  // a1 = 1e12 / c1 = 1, so mass = (raw - 0)^2.
  explicit SquareLawModel(double offset = 0, double step = 1, double indexOffset = 0)
      : Base(std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(0, 1e12, 0),
             std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(offset, step), indexOffset, nullptr),
        name_("SquareLawModel(" + std::to_string(offset) + ", " + std::to_string(step) + ")") {}

  // The copy constructor carries over the constants held by the base class as well as the name.
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<SquareLawModel>(*this); }
  std::string ToString() const override { return name_; }
  // Appends to the block, whereas the two text writers below replace what the string held.
  void SerializeToBlob(std::vector<unsigned char>& blob) const override { blob.push_back(42); }
  std::uint16_t GetCalibrationTypeWord() const override { return 7; }
  void SerializeToString(std::string& out) const override { out = "text of " + name_; }
  std::string GetConstantsTag() const override { return "tag of " + name_; }
  void SerializeDataToString(std::string& out) const override { out = "data of " + name_; }
  // A fixed window of 1 to each side, unrelated to the square law: mass 10 gives 9 to 11.
  std::pair<double, double> monotonicMassRange(double mass) const override { return {mass - 1, mass + 1}; }

 private:
  // Built with std::to_string, hence six decimals, as in SquareLawModel(2.000000, 1.500000). The
  // index offset is not part of it, so models differing in that alone have equal texts.
  std::string name_;
};

}  // namespace ovra::calibration::test_support
