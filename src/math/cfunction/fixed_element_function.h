#pragma once

#include <memory>
#include <vector>

#include "math/cfunction/function_imp.h"
#include "math/cfunction/per_thread.h"

namespace ovra::math {

// A function made of many small elements on bars between neighbouring
// points: piecewise linear, or a multi-level Haar decomposition of the linear
// interpolant. The value at x sums, over all levels, the one element of each
// level whose bar holds x; 0.0 where none does.
class CFixedElementFunction final : public CFunctionImp {
 public:
  static constexpr int kStrategyKind = 2;
  static constexpr int kHaar = 2;
  static constexpr int kLinear = 3;

  explicit CFixedElementFunction(int kind) : m_nElemKind(kind) {}

  std::unique_ptr<CFunctionImp> Clone() const override;
  // Needs at least as many y values as x values, and two points for the Haar
  // decomposition; throws std::invalid_argument otherwise.
  void Init(const std::vector<double>& x, const std::vector<double>& y, int& status) override;
  using CFunctionImp::operator();
  double operator()(double x, int mode) const override;
  int GetStrategyKind() const override { return kStrategyKind; }

 private:
  // Where the calling thread's searches start: one element for a single
  // level, one per level otherwise.
  struct FixedElementSearchState {
    unsigned hint = 0;
    unsigned initialized = 0;
    std::vector<int> levelHints;
  };

  void InitLinear(const std::vector<double>& x, const std::vector<double>& y);
  void InitHaar(const std::vector<double>& x, const std::vector<double>& y);
  void AddHaarLevel(int width, int pointCount, const std::vector<double>& xs, const std::vector<double>& ys);
  void AddScalingLevel(int pointCount, const std::vector<double>& ys);
  void AddPoint(double x);

  bool IsElementHit(std::size_t index, double x) const;
  double SingleLevelValue(double x, int mode, FixedElementSearchState& state) const;
  double MultiLevelValue(double x, int mode, FixedElementSearchState& state) const;

  int m_nElemKind;
  std::vector<int> m_vLevelStart;
  PerThread<FixedElementSearchState> m_tspState;
};

}  // namespace ovra::math
