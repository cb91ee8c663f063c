#include "math/cfunction/fixed_element_function.h"

#include <cmath>
#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "foundation/numeric/double_to_int.h"
#include "math/cfunction/fixed_elems.h"

namespace ovra::math {

namespace {

constexpr int kBasisMode = 1;
// The quadrature of the Haar coefficients samples each interval at these
// fractions, with weight one half each.
constexpr double kFirstQuarter = 0.25;
constexpr double kThirdQuarter = 0.75;
constexpr double kHalf = 0.5;

double lerp(const std::vector<double>& v, std::size_t j, double q) { return v[j] + (v[j + 1] - v[j]) * q; }

// The smallest 2^k + 1 not below n, for n >= 2.
int extendedPointCount(std::size_t n) {
  const int k = numeric::truncateToInteger<int>(std::log(static_cast<double>(n) - 1.5) / std::log(2.0) + 1);
  return numeric::truncateToInteger<int>(std::pow(2.0, k) + 1.5);
}

unsigned toIndex(std::size_t i) { return static_cast<unsigned>(i); }

}  // namespace

std::unique_ptr<CFunctionImp> CFixedElementFunction::Clone() const {
  return std::make_unique<CFixedElementFunction>(*this);
}

void CFixedElementFunction::Init(const std::vector<double>& x, const std::vector<double>& y, int&) {
  if (y.size() < x.size())
    OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, fewer y values than x values"));
  if (m_nElemKind == kHaar) {
    InitHaar(x, y);
  } else {
    InitLinear(x, y);
  }
}

void CFixedElementFunction::AddPoint(double x) { m_vPoints.push_back(std::make_unique<CGeomPoint1d>(x)); }

void CFixedElementFunction::InitLinear(const std::vector<double>& x, const std::vector<double>& y) {
  m_nLevels = 1;
  for (const double v : x) AddPoint(v);
  if (x.empty()) return;
  m_vCoefficients.push_back(y[0]);
  for (std::size_t i = 1; i < x.size(); ++i) {
    const int first = static_cast<int>(i - 1);
    AddElement(std::make_unique<CBar1dElem>(first, first + 1),
               std::make_unique<CLinear1dElem>(toIndex(i - 1), toIndex(i - 1), toIndex(i)));
    m_vCoefficients.push_back(y[i]);
  }
}

void CFixedElementFunction::InitHaar(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  if (n < 2)
    OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, Haar decomposition needs two points"));
  const int pointCount = extendedPointCount(n);
  std::vector<double> xs(x);
  std::vector<double> ys(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
  // Mirror the points before the last one about it, nearest first.
  for (std::size_t i = n; i < static_cast<std::size_t>(pointCount); ++i) {
    xs.push_back(2 * x[n - 1] - x[2 * n - i - 2]);
    ys.push_back(y[2 * n - i - 2]);
  }
  for (const double v : xs) AddPoint(v);

  m_nLevels = 0;
  for (int width = pointCount - 1; width >= 1; width /= 2) AddHaarLevel(width, pointCount, xs, ys);
  AddScalingLevel(pointCount, ys);
}

void CFixedElementFunction::AddHaarLevel(int width, int pointCount, const std::vector<double>& xs,
                                         const std::vector<double>& ys) {
  m_vLevelStart.push_back(static_cast<int>(m_vFuncElems.size()));
  ++m_nLevels;
  for (int s = 0; s < pointCount - width; s += width) {
    auto bar = width > 1 ? std::make_unique<CBar1dElem>(s, s + width, s + width / 2)
                         : std::make_unique<CBar1dElem>(s, s + width);
    const unsigned index = NextElementIndex();
    auto element = std::make_unique<CHaar1dElem>(index, toIndex(m_vCoefficients.size()));
    const CHaar1dElem& haar = *element;
    AddElement(std::move(bar), std::move(element));
    double total = 0;
    for (int j = s; j < s + width; ++j) {
      const auto at = static_cast<std::size_t>(j);
      total = kHalf * lerp(ys, at, kFirstQuarter) * haar.BasisValue(*this, lerp(xs, at, kFirstQuarter), kBasisMode)[0] +
              total;
      total = kHalf * lerp(ys, at, kThirdQuarter) * haar.BasisValue(*this, lerp(xs, at, kThirdQuarter), kBasisMode)[0] +
              total;
    }
    m_vCoefficients.push_back(total);
  }
}

void CFixedElementFunction::AddScalingLevel(int pointCount, const std::vector<double>& ys) {
  ++m_nLevels;
  m_vLevelStart.push_back(static_cast<int>(m_vFuncElems.size()));
  const unsigned index = NextElementIndex();
  auto element = std::make_unique<CConst1dElem>(index, toIndex(m_vCoefficients.size()));
  const CConst1dElem& scaling = *element;
  AddElement(std::make_unique<CBar1dElem>(0, pointCount - 1), std::move(element));
  const double basis = scaling.BasisValue(*this, 0.0, kBasisMode)[0];
  double total = 0;
  for (std::size_t j = 0; j + 1 < static_cast<std::size_t>(pointCount); ++j)
    total = kHalf * (ys[j] + ys[j + 1]) * basis + total;
  m_vCoefficients.push_back(total);
}

bool CFixedElementFunction::IsElementHit(std::size_t index, double x) const {
  if (index >= m_vGeomElems.size()) return false;
  return m_vFuncElems[index]->IsInside(*this, x);
}

double CFixedElementFunction::operator()(double x, int mode) const {
  FixedElementSearchState& state = m_tspState.get();
  if (state.initialized == 0) {
    state.initialized = 1;
    state.levelHints = m_vLevelStart;
  }
  return m_nLevels == 1 ? SingleLevelValue(x, mode, state) : MultiLevelValue(x, mode, state);
}

double CFixedElementFunction::SingleLevelValue(double x, int mode, FixedElementSearchState& state) const {
  const std::size_t count = m_vFuncElems.size();
  if (count == 0) return 0.0;
  if (state.hint >= m_vGeomElems.size()) state.hint = 0;
  const std::size_t start = state.hint;
  // Checks start, ..., last, then 0, ..., last; the hint follows each check.
  for (std::size_t step = 0; step < (count - start) + count; ++step) {
    const std::size_t index = step < count - start ? start + step : step - (count - start);
    state.hint = index + 1 == count ? 0 : toIndex(index + 1);
    if (IsElementHit(index, x)) return (*m_vFuncElems[index])(*this, x, mode);
  }
  return 0.0;
}

double CFixedElementFunction::MultiLevelValue(double x, int mode, FixedElementSearchState& state) const {
  double result = 0;
  const auto levels = static_cast<std::size_t>(m_vLevelStart.size());
  for (std::size_t level = levels; level-- > 0;) {
    const auto first = static_cast<std::size_t>(m_vLevelStart[level]);
    const std::size_t end = level + 1 < levels ? static_cast<std::size_t>(m_vLevelStart[level + 1]) : first + 1;
    int& hint = state.levelHints[level];
    const auto start = static_cast<std::size_t>(hint);
    std::size_t hit = end;
    for (std::size_t i = start; i < end && hit == end; ++i)
      if (IsElementHit(i, x)) hit = i;
    for (std::size_t i = first; i < end && hit == end; ++i)
      if (IsElementHit(i, x)) hit = i;
    if (hit == end) continue;
    result += (*m_vFuncElems[hit])(*this, x, mode);
    hint = static_cast<int>(hit);
  }
  return result;
}

}  // namespace ovra::math
