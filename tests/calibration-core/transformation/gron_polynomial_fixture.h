#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calibration-core/transformation/gron/i_calibration_polynomial_gron.h"

namespace ovra::calibration::testing {

// A polynomial with its first value and argument range.
class Polynomial : public virtual ICalibrationPolynomial {
 public:
  Polynomial(std::vector<double> coefficients, double lower, double upper, double first = 0)
      : coefficients_(std::move(coefficients)), first_(first), lower_(lower), upper_(upper) {}

  // A derived class has to override this again, as PolynomialSet does; otherwise a clone would be
  // cut down to a plain Polynomial.
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<Polynomial>(*this); }
  double GetParentMass() const override { return first_; }
  void SetParentMass(const double& value) override { first_ = value; }
  double GetArgRangeMin() const override { return lower_; }
  void SetArgRangeMin(const double& value) override { lower_ = value; }
  double GetArgRangeMax() const override { return upper_; }
  void SetArgRangeMax(const double& value) override { upper_ = value; }
  // Values are compared exactly through the interface, so another implementation with the same
  // numbers counts as equal. A null pointer is unequal, and so is anything involving NaN.
  bool Equals(std::shared_ptr<ICalibrationPolynomial> other) const override {
    return other && other->GetCoefficients() == coefficients_ && other->GetParentMass() == first_ &&
           other->GetArgRangeMin() == lower_ && other->GetArgRangeMax() == upper_;
  }
  std::vector<double> GetCoefficients() const override { return coefficients_; }
  std::string ToString() const override { return "\tPolynomial\n"; }

  void setCoefficients(std::vector<double> coefficients) { coefficients_ = std::move(coefficients); }

 private:
  std::vector<double> coefficients_;
  double first_;
  double lower_;
  double upper_;
};

// The range defaults to 0 to 10000 and the first value to 0. Note the order: the first value comes
// last here, though some serialized forms put it ahead of the range.
inline std::shared_ptr<ICalibrationPolynomial> polynomial(std::vector<double> coefficients, double lower = 0,
                                                          double upper = 10000, double first = 0) {
  return std::make_shared<Polynomial>(std::move(coefficients), lower, upper, first);
}

// A plain store behind the TOF/TOF polynomial-set interface. Copies share the
// polynomials, which the model never changes.
class PolynomialSet : public ICalibrationPolynomialGRON2, public Polynomial {
 public:
  // Flight time t = T0 + time(sqrt(mass(m))); the global polynomial switches the mass correction.
  PolynomialSet(std::shared_ptr<ICalibrationPolynomial> time, std::shared_ptr<ICalibrationPolynomial> mass,
                std::shared_ptr<ICalibrationPolynomial> global, double timeOffset = 0)
      : Polynomial({}, 1, 2, 3),
        time_(std::move(time)),
        mass_(std::move(mass)),
        global_(std::move(global)),
        timeOffset_(timeOffset) {}

  // The copy gets its own scalars, list and values, but points to the same three polynomials.
  // Replacing a polynomial in one set leaves the other alone; changing a polynomial in place shows
  // in both.
  std::unique_ptr<ICloneable> Clone() const override { return std::make_unique<PolynomialSet>(*this); }
  bool Equals(std::shared_ptr<ICalibrationPolynomial> other) const override {
    // The cast gives null both for a null pointer and for another type, so either is unequal. The
    // three polynomials must not be null, since they are dereferenced.
    const auto* set = dynamic_cast<const PolynomialSet*>(other.get());
    // List, values, second time offset and the other parameters are left out, so sets that differ
    // only in those are equal.
    return set != nullptr && time_->Equals(set->time_) && mass_->Equals(set->mass_) && global_->Equals(set->global_) &&
           timeOffset_ == set->timeOffset_;
  }
  std::string ToString() const override { return "\tPolynomialSet\n"; }

  int GetIntValueA() const override { return intA_; }
  void SetIntValueA(const int& value) override { intA_ = value; }
  int GetIntValueB() const override { return intB_; }
  void SetIntValueB(const int& value) override { intB_ = value; }
  bool GetIgnoreIndexBounds() const override { return ignoreIndexBounds_; }
  void SetIgnoreIndexBounds(const bool& value) override { ignoreIndexBounds_ = value; }
  double GetTimeOffset() const override { return timeOffset_; }
  void SetTimeOffset(const double& value) override { timeOffset_ = value; }
  double GetSecondTimeOffset() const override { return secondTimeOffset_; }
  void SetSecondTimeOffset(const double& value) override { secondTimeOffset_ = value; }
  // Does no work beyond counting, so a test can tell how often the model asked for a refresh.
  bool Refresh() override {
    ++refreshes_;
    return true;
  }

  PolynomialList GetPolynomialList() const override { return list_; }
  void SetPolynomialList(const PolynomialList& list) override { list_ = list; }
  std::shared_ptr<ICalibrationPolynomial> GetGlobalPolynomial() const override { return global_; }
  // Replaces the pointer only and checks nothing, which lets a test put a polynomial with too few
  // coefficients into a set already in use.
  void SetGlobalPolynomial(std::shared_ptr<ICalibrationPolynomial> polynomial) override {
    global_ = std::move(polynomial);
  }
  int GetIntParameter() const override { return intParameter_; }
  void SetIntParameter(const int& value) override { intParameter_ = value; }
  double GetParameter() const override { return parameter_; }
  void SetParameter(const double& value) override { parameter_ = value; }
  std::shared_ptr<ICalibrationPolynomial> GetTimePolynomial() const override { return time_; }
  std::shared_ptr<ICalibrationPolynomial> GetMassPolynomial() const override { return mass_; }
  std::vector<double> GetValueVector() const override { return values_; }

  // Not an override, unlike the other setters of this class, so tests need the concrete type to
  // fill the values.
  void setValues(std::vector<double> values) { values_ = std::move(values); }
  int refreshes() const { return refreshes_; }

 private:
  std::shared_ptr<ICalibrationPolynomial> time_;
  std::shared_ptr<ICalibrationPolynomial> mass_;
  std::shared_ptr<ICalibrationPolynomial> global_;
  PolynomialList list_;
  std::vector<double> values_;
  double timeOffset_;
  double secondTimeOffset_ = 0;
  double parameter_ = 0;
  int intParameter_ = 0;
  int intA_ = 0;
  int intB_ = 0;
  bool ignoreIndexBounds_ = true;
  // Copied along with the set, so a clone starts from the count of its source. Compare
  // differences, not totals.
  int refreshes_ = 0;
};

}  // namespace ovra::calibration::testing
