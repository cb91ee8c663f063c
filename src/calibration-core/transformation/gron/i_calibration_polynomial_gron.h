#pragma once

#include <memory>
#include <vector>

#include "calibration-core/transformation/zuv/i_calibration_polynomial.h"

namespace ovra::calibration {

// What a TOF/TOF polynomial set carries beside its polynomials: two int
// values, the ignore-index-bounds flag, the two time offsets, and Refresh,
// which the set runs after every change.
class ICalibrationPolynomialGRONBase : public virtual ICloneable {
 public:
  virtual int GetIntValueA() const = 0;
  virtual void SetIntValueA(const int& value) = 0;
  virtual int GetIntValueB() const = 0;
  virtual void SetIntValueB(const int& value) = 0;
  virtual bool GetIgnoreIndexBounds() const = 0;
  virtual void SetIgnoreIndexBounds(const bool& value) = 0;
  virtual double GetTimeOffset() const = 0;
  virtual void SetTimeOffset(const double& value) = 0;
  virtual double GetSecondTimeOffset() const = 0;
  virtual void SetSecondTimeOffset(const double& value) = 0;
  virtual bool Refresh() = 0;
};

// A polynomial set of a TOF/TOF calibration.
class ICalibrationPolynomialGRON : public virtual ICalibrationPolynomial {};

// The set as the TOF/TOF model uses it. The time polynomial gives the flight
// time (less the time offset) over the square root of the corrected m/z, the
// mass polynomial the corrected m/z over the m/z; the global polynomial
// decides whether that correction is applied at all. The list and the value
// vector are only stored and written.
class ICalibrationPolynomialGRON2 : public virtual ICalibrationPolynomialGRON,
                                    public virtual ICalibrationPolynomialGRONBase {
 public:
  using PolynomialList = std::vector<std::shared_ptr<ICalibrationPolynomial>>;

  virtual PolynomialList GetPolynomialList() const = 0;
  virtual void SetPolynomialList(const PolynomialList& list) = 0;
  virtual std::shared_ptr<ICalibrationPolynomial> GetGlobalPolynomial() const = 0;
  virtual void SetGlobalPolynomial(std::shared_ptr<ICalibrationPolynomial> polynomial) = 0;
  virtual int GetIntParameter() const = 0;
  virtual void SetIntParameter(const int& value) = 0;
  virtual double GetParameter() const = 0;
  virtual void SetParameter(const double& value) = 0;
  virtual std::shared_ptr<ICalibrationPolynomial> GetTimePolynomial() const = 0;
  virtual std::shared_ptr<ICalibrationPolynomial> GetMassPolynomial() const = 0;
  virtual std::vector<double> GetValueVector() const = 0;
};

}  // namespace ovra::calibration
