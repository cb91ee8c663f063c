#pragma once

// Whole-range elements over a table of points (x[i], y[i]): steps and linear
// interpolation. x is expected in ascending order. Each thread remembers the
// interval of its last evaluation, so ordered evaluations find theirs at once.

#include <memory>
#include <vector>

#include "math/cfunction/func_base_elem.h"
#include "math/cfunction/per_thread.h"

namespace ovra::math {

class CSpec1dTableElem : public CFuncBaseElem {
 public:
  using CFuncBaseElem::operator();
  void operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y, int mode) const override;
  double operator()(const CFunctionImp& f, double x, int mode) const override;
  void GetXValues(const CFunctionImp& f, std::vector<double>& x) const override;

 protected:
  // Refuses fewer y values than x values.
  CSpec1dTableElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);

  // Where a value lies: inside interval i, at or beyond either end, or nowhere
  // (a NaN, or a table out of order).
  struct Location {
    enum class Kind { Interval, High, Low, None } kind;
    std::size_t interval;
  };

  // Searches from the calling thread's hint, moving the hint along.
  Location Locate(double x) const;

  std::vector<double> m_vX;
  std::vector<double> m_vY;
  PerThread<std::size_t> m_tspHint;

 private:
  virtual double IntervalValue(std::size_t i, double x) const = 0;
  // The value of the vector form at or beyond the last x.
  virtual double BatchHighValue() const = 0;
};

// The y of the interval holding x; y.back() at or beyond the last x, y[0] at
// or below the first.
class CSpec1dConstElem final : public CopyableElem<CSpec1dConstElem, CSpec1dTableElem> {
 public:
  static constexpr int kType = 5;
  CSpec1dConstElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  // 0.0 everywhere, found without a search, so the thread's hint stays put.
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }

 private:
  double IntervalValue(std::size_t i, double x) const override;
  double BatchHighValue() const override;
};

// Straight lines between neighbouring points, constant beyond the ends.
class CSpec1dLinearElem final : public CopyableElem<CSpec1dLinearElem, CSpec1dTableElem> {
 public:
  static constexpr int kType = 4;
  CSpec1dLinearElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y);
  // The slope of the interval holding x; 0.0 where the value is an end value.
  double Derivative(const CFunctionImp& f, double x, int mode) const override;
  int GetType() const override { return kType; }

 private:
  double IntervalValue(std::size_t i, double x) const override;
  double BatchHighValue() const override;
};

}  // namespace ovra::math
