/*
 * Tests the building blocks for decorators, which wrap a calibration model and pass calls on to
 * it. Two small classes put the blocks together: ReadOnly passes on const calls and serialization
 * and refuses the setters, while Writable also gives mutable access to the wrapped model. The
 * model is held by shared pointer, so copies of a decorator and the code that made the model work
 * on the same object. Further cases are a chain of decorators, a missing model and a model that
 * lacks the serialization interface.
 */
#include "calibration-core/transformation/decorator.h"

#include <typeinfo>

#include <gtest/gtest.h>

#include "calibration-core/constants/tof_constants.h"
#include "calibration-core/serialization/constants_holder.h"
#include "calibration-core/transformation/index_bounds_checker.h"
#include "calibration-core/transformation/throwing_setters.h"
#include "calibration-core/transformation/tof/calibration_transformator_tof_linear.h"
#include "calibration-core/transformation/tof_fixtures.h"

namespace ovra::calibration::Transformation {
namespace {

using testing::grid;
using testing::kUnitSlope;
using testing::tof1;

// The smallest read-only decorator: everything forwarded, setters refused.
class ReadOnly : public ConstDecorator,
                 public ConstMethodsForwarder,
                 public SerializationForwarder,
                 public ThrowingSetters {
 public:
  using ConstDecorator::ConstDecorator;
  // The copy constructor copies the shared pointer and not the model behind it, so clone and
  // source look at one model. CopiesShareTheDecoratee depends on this.
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<ReadOnly>(*this); }
  bool Equals(const ICalibrationTransformator& other) const override {
    // Equality is that of the wrapped model, so a ReadOnly equals whatever its model equals.
    return GetInternalTransformator().Equals(other);
  }
  std::string ToString() const override { return "ReadOnly"; }
  const ICalibrationTransformator* decorateeAddress() const { return decoratee().get(); }
};

// A writable decorator that only forwards.
class Writable : public Decorator, public ConstMethodsForwarder, public SerializationForwarder {
 public:
  using Decorator::Decorator;
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<Writable>(*this); }
  void SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>&) override {}
  // The one setter that reaches the wrapped model. The empty overrides around it are there because
  // the class must be concrete to be created.
  void SetCalibMode(const int& mode) override { GetInternalTransformator().SetCalibMode(mode); }
  void SetIndexOffset(double) override {}
  void AssimilateIndexOffset() override {}
  void AdaptRawIndexTransform(double, double) override {}
  bool Equals(const ICalibrationTransformator&) const override { return false; }
  std::string ToString() const override { return "Writable"; }
};

// With c0 = 0, unit slope and the default grid, index d is raw value d and mass d * d, so index 3
// gives mass 9.
std::shared_ptr<CalibrationTransformatorTOFLinear> model() {
  return std::make_shared<CalibrationTransformatorTOFLinear>(tof1(0, kUnitSlope, 0), grid());
}

// Catches E and types derived from it. Without an exception the result is "none", and an exception
// of another type leaves the function and fails the test.
template <class E, class F>
std::string messageOf(F call) {
  try {
    call();
  } catch (const E& e) {
    return e.what();
  }
  return "none";
}

TEST(ReadOnlyDecorator, ForwardsConversionsAndRefusesEverySetter) {
  const auto inner = model();
  // Has to be non-const: the setters need it, and a non-const object selects the overload of
  // GetInternalTransformator() that throws.
  ReadOnly decorator(inner);
  EXPECT_DOUBLE_EQ(decorator.MassToRaw(9.0), 3.0);
  std::vector<double> masses;
  decorator.DIndexToMass({2.0, 3.0}, masses);
  EXPECT_EQ(masses, (std::vector<double>{4.0, 9.0}));
  EXPECT_EQ(decorator.GetConstantsTag(), "V3.0CTOFCalibrationConstants");
  // Both pointers are alive while they are compared, so different addresses prove that the two
  // calls return separate objects.
  EXPECT_NE(decorator.GetFunctionalConstants(), decorator.GetFunctionalConstants());

  const char* notMutable = "This transformator is not mutable.";
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.SetIndexOffset(1.0); }), notMutable);
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.SetCalibMode(1); }), notMutable);
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.SetMeasurementModeInfo(nullptr); }), notMutable);
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.AssimilateIndexOffset(); }), notMutable);
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.AdaptRawIndexTransform(1, 2); }), notMutable);
  // SetIndexOffset(1.0) must not have reached the model before the exception was thrown.
  EXPECT_EQ(inner->GetIndexOffset(), 0.0);
  EXPECT_EQ(messageOf<std::logic_error>([&] { decorator.GetInternalTransformator(); }),
            "ConstDecoratorBase has no mutable decoratee.");
}

TEST(ReadOnlyDecorator, KeepsTheThrowingMassRangeDefaults) {
  const ReadOnly decorator(model());
  // Through the decorator both range queries end in a runtime_error instead of a range, so callers
  // have to expect it.
  EXPECT_EQ(messageOf<std::runtime_error>([&] { decorator.monotonicMassRange(4.0); }),
            "monotonicMassRange() not yet implemented for this particular transformator.");
  EXPECT_EQ(messageOf<std::runtime_error>([&] { decorator.usableMassRange(4.0, 1.0); }),
            "usableMassRange() not yet implemented for this particular transformator.");
}

TEST(ReadOnlyDecorator, CopiesShareTheDecoratee) {
  const ReadOnly decorator(model());
  const auto copy = cloneAs<ICalibrationTransformator>(decorator);
  EXPECT_EQ(dynamic_cast<const ReadOnly&>(*copy).decorateeAddress(), decorator.decorateeAddress());
}

TEST(Decorator, NeedsADecoratee) {
  // Null is refused at construction, before a forwarded call could dereference it.
  EXPECT_EQ(messageOf<std::invalid_argument>([] { ReadOnly(nullptr); }), "Decorator needs non-null decoratee.");
  EXPECT_EQ(messageOf<std::invalid_argument>([] { Writable(nullptr); }), "Decorator needs non-null decoratee.");
}

TEST(Decorator, SerializationThroughADecorateeWithoutItFailsTheCast) {
  // Offers constants but not the serialization interface. Wrapping it succeeds, and the mismatch
  // appears when a serialization method is called.
  const auto holder = std::make_shared<test_support::ConstantsHolder>(
      std::make_shared<Constants::CalibrationConstantsFunctionalTOF1>(0, 1, 0),
      std::make_shared<Constants::CalibrationConstantsPhysicalTOF>(0, 1), nullptr);
  const ReadOnly readOnly(holder);
  // The bounds checker writes its own text, whose data part is the decoratee's.
  const CalibrationTransformatorIndexBoundsChecker bounded(holder, 0, 100);
  // The casts give both list elements one pointer type, which a braced list in a range-based for
  // needs.
  for (const ICalibrationSerializationTransformators* decorator :
       {static_cast<const ICalibrationSerializationTransformators*>(&readOnly),
        static_cast<const ICalibrationSerializationTransformators*>(&bounded)}) {
    std::string text;
    std::vector<unsigned char> blob;
    EXPECT_THROW(decorator->SerializeToBlob(blob), std::bad_cast);
    EXPECT_THROW(decorator->GetCalibrationTypeWord(), std::bad_cast);
    EXPECT_THROW(decorator->SerializeToString(text), std::bad_cast);
    EXPECT_THROW(decorator->GetConstantsTag(), std::bad_cast);
    EXPECT_THROW(decorator->SerializeDataToString(text), std::bad_cast);
    // The checker writes text of its own, so the cast has to fail before the first character is
    // stored in the caller's string.
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(blob.empty());
  }
}

TEST(Decorator, InnermostCalibModeLooksThroughTheChain) {
  const auto inner = model();
  inner->SetCalibMode(5);
  auto middle = std::make_shared<Writable>(inner);
  const ReadOnly outer(middle);
  EXPECT_EQ(outer.GetInnermostCalibMode(), 5);
  // Changes the mode in the shared model itself, not in the Writable around it. The outer
  // decorator must then see 6, so it can't keep the 5 it read before.
  middle->GetInternalTransformator().SetCalibMode(6);
  EXPECT_EQ(inner->GetCalibMode(), 6);
  EXPECT_EQ(outer.GetInnermostCalibMode(), 6);
}

}  // namespace
}  // namespace ovra::calibration::Transformation
