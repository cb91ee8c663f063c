/*
 * Looks up a value in a table of points and returns a step or a linear interpolation. The base
 * class finds the interval and leaves the value within it to the derived classes. Single
 * evaluations search from a position remembered per thread, while the vector form keeps its own
 * local position and leaves the remembered one alone.
 */
#include "math/cfunction/spec1d_table_elems.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"

namespace ovra::math {

namespace {

// A search that wraps round this often without a hit gives up.
constexpr int kMaxWraps = 2;

}  // namespace

CSpec1dTableElem::CSpec1dTableElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y)
    : CFuncBaseElem(geomIndex), m_vX(x), m_vY(y) {
  // With at least one x, and a y for each, the end values can be read without further checks.
  if (m_vX.empty()) OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, MakeEmptyContainer"));
  if (m_vY.size() < m_vX.size())
    OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, fewer y values than x values"));
}

// Scans forward from the hint and wraps to the start once. With x = {0, 1, 2, 3} and the hint at
// 2, a search for 0.5 misses [2, 3), resets to 0 and hits [0, 1).
CSpec1dTableElem::Location CSpec1dTableElem::Locate(double x) const {
  const std::size_t n = m_vX.size();
  // A reference into the thread's slot, so each step below also moves the hint for the next call.
  std::size_t& i = m_tspHint.get();
  for (int wraps = 0;;) {
    if (i + 2 <= n && m_vX[i] <= x && x < m_vX[i + 1]) return {Location::Kind::Interval, i};
    if (i + 2 < n) {
      ++i;
      continue;
    }
    // The ends are tested only once the scan has reached the last interval, so a value beyond the
    // table leaves the hint there.
    if (x >= m_vX[n - 1]) return {Location::Kind::High, 0};
    if (x <= m_vX[0]) return {Location::Kind::Low, 0};
    i = 0;
    // The pass after the first wrap starts at 0 and covers the whole table, so a second wrap
    // proves that no interval matches. A NaN ends here, as it fails every comparison.
    if (++wraps == kMaxWraps) return {Location::Kind::None, 0};
  }
}

double CSpec1dTableElem::operator()(const CFunctionImp&, double x, int) const {
  const Location at = Locate(x);
  switch (at.kind) {
    case Location::Kind::Interval:
      return IntervalValue(at.interval, x);
    case Location::Kind::High:
      return m_vY.back();
    case Location::Kind::Low:
      return m_vY[0];
    case Location::Kind::None:
      break;
  }
  return 0.0;
}

void CSpec1dTableElem::operator()(const CFunctionImp&, const std::vector<double>& x, std::vector<double>& y,
                                  int) const {
  const std::size_t n = m_vX.size();
  y.resize(x.size());
  std::size_t i = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double v = x[k];
    for (;;) {
      if (i + 2 <= n && m_vX[i] <= v && v < m_vX[i + 1]) {
        y[k] = IntervalValue(i, v);
        break;
      }
      // The value lies behind the current interval but within the table, so the scan restarts.
      // With x ascending, the rescan finds it before reaching i again. Requiring i > 0 keeps the
      // restart from repeating at the front.
      if (i > 0 && v < m_vX[i] && v > m_vX[0]) {
        i = 0;
        continue;
      }
      if (i + 2 < n) {
        ++i;
        continue;
      }
      // The final 0.0 is for values that compare with neither end, such as NaN.
      y[k] = v >= m_vX[n - 1] ? BatchHighValue() : v <= m_vX[0] ? m_vY[0] : 0.0;
      i = 0;
      break;
    }
  }
}

void CSpec1dTableElem::GetXValues(const CFunctionImp&, std::vector<double>& x) const { x = m_vX; }

CSpec1dConstElem::CSpec1dConstElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y)
    : CopyableElem(geomIndex, x, y) {}

double CSpec1dConstElem::IntervalValue(std::size_t i, double) const { return m_vY[i]; }

double CSpec1dConstElem::Derivative(const CFunctionImp&, double, int) const { return 0.0; }

// The last interval's value; a table of one point has only that point's.
double CSpec1dConstElem::BatchHighValue() const { return m_vY[m_vX.size() >= 2 ? m_vX.size() - 2 : 0]; }

CSpec1dLinearElem::CSpec1dLinearElem(unsigned geomIndex, const std::vector<double>& x, const std::vector<double>& y)
    : CopyableElem(geomIndex, x, y) {}

double CSpec1dLinearElem::IntervalValue(std::size_t i, double x) const {
  // An interval is only reported when x[i] <= x < x[i+1], so the divisor is positive and t lies in
  // [0, 1], even if the table repeats an x. Between (0, 10) and (2, 20), x = 0.5 gives t = 0.25
  // and 12.5.
  const double t = (x - m_vX[i]) / (m_vX[i + 1] - m_vX[i]);
  return (1 - t) * m_vY[i] + t * m_vY[i + 1];
}

double CSpec1dLinearElem::Derivative(const CFunctionImp&, double x, int) const {
  // This search moves the thread's hint just as an evaluation does.
  const Location at = Locate(x);
  if (at.kind != Location::Kind::Interval) return 0.0;
  const std::size_t i = at.interval;
  return (m_vY[i + 1] - m_vY[i]) / (m_vX[i + 1] - m_vX[i]);
}

double CSpec1dLinearElem::BatchHighValue() const { return m_vY[m_vX.size() - 1]; }

}  // namespace ovra::math
