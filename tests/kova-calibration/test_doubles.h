/*
 * Provides mocks of the mobility transformators and a guard that changes the global number format
 * for a while. MockConversions is a template, so the same mocked conversions serve both the plain
 * interface and the ramp-based one, to which MockLinearVoltageRampBasedTransformator adds the
 * ramp, transit time and coefficients. CommaDecimalLocale swaps the global locale in its
 * constructor and puts the old one back in its destructor, so it acts for as long as the object
 * lives.
 */
#pragma once

#include <locale>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "kova-calibration/linear_voltage_ramp_based_transformator.h"
#include "kova-calibration/transformator.h"

namespace kova_calibration_test {

using ovra::calibration::kova::ILinearVoltageRampBasedTransformator;
using ovra::calibration::kova::ITransformator;
using ovra::calibration::kova::LinearVoltageRamp;

// The conversions of every mobility transformator, mocked over the interface
// that a test needs.
template <class Interface>
class MockConversions : public Interface {
 public:
  MOCK_METHOD(std::string, toString, (), (const, override));
  MOCK_METHOD(void, scanNumToOneOverK0, (std::vector<double>&, int, int), (const, override));
  MOCK_METHOD(double, scanNumToOneOverK0, (double), (const, override));
  MOCK_METHOD(void, scanNumToVoltage, (std::vector<double>&, int, int), (const, override));
  MOCK_METHOD(double, scanNumToVoltage, (double), (const, override));
  MOCK_METHOD(double, oneOverK0ToScanNum, (double), (const, override));
  MOCK_METHOD(double, voltageToScanNum, (double), (const, override));
  MOCK_METHOD(double, voltageToOneOverK0, (double), (const, override));
  MOCK_METHOD(double, oneOverK0ToVoltage, (double), (const, override));
  MOCK_METHOD(int, getStrategy, (), (const, override));
};

using MockTransformator = MockConversions<ITransformator>;

class MockLinearVoltageRampBasedTransformator : public MockConversions<ILinearVoltageRampBasedTransformator> {
 public:
  MOCK_METHOD(LinearVoltageRamp, getVoltageRamp, (), (const, override));
  MOCK_METHOD(void, setVoltageRamp, (const LinearVoltageRamp&), (override));
  MOCK_METHOD(double, getTransitTime, (), (const, override));
  MOCK_METHOD(void, setTransitTime, (double), (override));
  // The extra parentheses keep the comma inside the pair from being read by the macro as an
  // argument separator.
  MOCK_METHOD((std::pair<int, int>), getScanNumRange, (), (const, override));
  MOCK_METHOD(int, getDegree, (), (const, override));
  MOCK_METHOD(std::vector<double>, getCoefficients, (), (const, override));
  MOCK_METHOD(void, setCoefficients, (const std::vector<double>&), (override));
};

// Numbers in this locale print as 1.234,5: text that depends on the host's
// global locale shows up at once.
class CommaDecimalLocale {
 public:
  // The locale takes ownership of the facet.
  CommaDecimalLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation))) {}
  // Guards that overlap have to end in reverse order of creation, or an outdated locale would be
  // put back.
  ~CommaDecimalLocale() { std::locale::global(previous_); }
  // A copy would restore the locale a second time, at the end of its own life.
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

 private:
  // Only the punctuation differs; the other facets come from the classic locale. A stream picks up
  // the global locale when it is constructed, so streams that existed before keep their format.
  struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value, 3, is the group size, not the digit '3': 1234567 prints as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale previous_;
};

}  // namespace kova_calibration_test
