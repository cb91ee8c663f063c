/*
 * Checks the clone helpers, cloneAs for a reference and cloneAndCast for a shared pointer. A
 * Clone() that yields an object of another type must end in a runtime_error, and a null pointer in
 * an invalid_argument. Two stub types play the faulty implementation, and a real
 * MeasurementModeInfo shows that a copy can be changed without touching its source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calibration-core/transformation/i_calibration_transformator.h"
#include "calibration-core/transformation/i_measurement_mode_info.h"
#include "calibration-core/transformation/measurement_mode_info.h"

namespace ovra::calibration {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// A class whose Clone returns an object of another type.
struct Impostor : virtual ICloneable {
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<Impostor>(); }
};
struct Pretender : virtual IMeasurementModeInfo, Impostor {
  // Hands out a plain Impostor, which is an ICloneable but no IMeasurementModeInfo, so the
  // mismatch compiles and shows up at run time.
  std::unique_ptr<ICloneable> Clone() const override { return Impostor::Clone(); }
  std::uint8_t GetPolarity() const override { return 0; }
  void SetPolarity(const std::uint8_t&) override {}
  std::uint8_t GetAcquisitionMode() const override { return 0; }
  void SetAcquisitionMode(const std::uint8_t&) override {}
  std::uint8_t GetScanMode() const override { return 0; }
  void SetScanMode(const std::uint8_t&) override {}
  std::uint8_t GetMSMSLevel() const override { return 0; }
  void SetMSMSLevel(const std::uint8_t&) override {}
  bool IsValid() const override { return true; }
  bool Equals(const IMeasurementModeInfo&) const override { return true; }
  std::string ToString() const override { return ""; }
};

TEST(Clone, RejectsACloneOfTheWrongType) {
  const Pretender pretender;
  try {
    cloneAs<IMeasurementModeInfo>(pretender);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The two ends of the message are compared, and the text that stands for the type between them
    // is left open.
    EXPECT_THAT(e.what(), StartsWith("Clone() did not return an object of type "));
    EXPECT_THAT(e.what(), EndsWith("; this means there's an error in the object's Clone() implementation."));
  }
}

TEST(Clone, NeedsAnObject) {
  const std::shared_ptr<IMeasurementModeInfo> empty;
  EXPECT_THROW(
      {
        try {
          cloneAndCast(empty);
        } catch (const std::invalid_argument& e) {
          // The inner handler checks the message and rethrows, so that EXPECT_THROW can still
          // check the type.
          EXPECT_STREQ(e.what(), "clone expects a non-null pointer");
          throw;
        }
      },
      std::invalid_argument);
}

TEST(Clone, CopiesAreIndependent) {
  const auto original = std::make_shared<Transformation::MeasurementModeInfo>(2, 0, 0, 0);
  std::shared_ptr<IMeasurementModeInfo> copy = cloneAndCast<IMeasurementModeInfo>(original);
  copy->SetPolarity(1);
  EXPECT_EQ(original->GetPolarity(), 0);
}

}  // namespace
}  // namespace ovra::calibration
