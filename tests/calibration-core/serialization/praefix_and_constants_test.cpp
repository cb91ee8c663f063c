#include "calibration-core/serialization/praefix_and_constants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../transformation/fast_index_to_mz/square_law_model.h"
#include "calibration-core/constants/tof_constants.h"
#include "constants_holder.h"

namespace ovra::calibration {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(PraefixAndConstants, WritesTagPhysicalThenFunctionalText) {
  const test_support::SquareLawModel model(0.5, 2);
  std::ostringstream os;
  os << "before ";
  SerializePraefixAndConstants(model, os);
  EXPECT_EQ(os.str(), "before tag of SquareLawModel(0.500000, 2.000000) 0.5 2 0 1000000000000 0 -1 ");
}

TEST(PraefixAndConstants, NeedsATextForm) {
  const test_support::ConstantsHolder holder(std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(0, 1, 0),
                                             std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(0, 1),
                                             nullptr);
  std::ostringstream os;
  EXPECT_THAT([&] { SerializePraefixAndConstants(holder, os); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "ovra::calibration::Transformation::SerializePraefixAndConstants(ICalibrationTransformatorPtr "
                  "transformer, std::ostringstream &  os):\n" +
                  std::string(12, '\t') + "transformator does not offer ICalibrationSerializationTransformatorsPtr")));
  EXPECT_EQ(os.str(), "");
}

// A calibration with a text form whose physical constants are missing.
class TaggedHolder : public test_support::ConstantsHolder, public virtual ICalibrationSerializationTransformators {
 public:
  using ConstantsHolder::ConstantsHolder;
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<TaggedHolder>(*this); }
  void SerializeToBlob(std::vector<unsigned char>&) const override {}
  std::uint16_t GetCalibrationTypeWord() const override { return 0; }
  void SerializeToString(std::string&) const override {}
  std::string GetConstantsTag() const override { return "TAG"; }
  void SerializeDataToString(std::string&) const override {}
};

TEST(PraefixAndConstants, NeedsBothConstantsWithTextForms) {
  const TaggedHolder holder(std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(0, 1, 0), nullptr, nullptr);
  std::ostringstream os;
  EXPECT_THAT([&] { SerializePraefixAndConstants(holder, os); },
              ThrowsMessage<std::invalid_argument>(StrEq(
                  "ovra::calibration::Transformation::SerializePraefixAndConstants( "
                  "ovra::calibration::ICalibrationTransformatorPtr transformer, std::ostringstream &  os ):\n" +
                  std::string(12, '\t') + "transformator does not hold valid physical and functional constants")));
  EXPECT_EQ(os.str(), "TAG ");
}

}  // namespace
}  // namespace ovra::calibration
