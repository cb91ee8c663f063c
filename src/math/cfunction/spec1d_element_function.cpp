/*
 * Runs a function as a single element covering the whole range of x. Building checks x, stores its
 * first and last values as points, adds the geometry element and creates the formula element for
 * the chosen kind. Afterwards each evaluation, derivative, inversion or x query fetches that
 * element and hands it this object, through which it can read points and coefficients. The base
 * class's numeric versions are therefore bypassed, and calls made before a successful build throw.
 */
#include "math/cfunction/spec1d_element_function.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "math/cfunction/spec1d_polynom_elems.h"
#include "math/cfunction/spec1d_spline_elems.h"
#include "math/cfunction/spec1d_table_elems.h"

namespace ovra::math {

namespace {

// Index of the sole geometry element, which every formula element is told it lives on.
constexpr unsigned kWholeRange = 0;
constexpr int kElementMode = 1;
constexpr std::size_t kAuxCount = 4;

// Exponent offset and step of the real-power polynomial, as fractions in the
// auxiliary integers: offset aux[0]/aux[1], step aux[2]/aux[3].
std::pair<double, double> realPowerExponents(const std::vector<int>& aux) {
  // With {1, 2, 1, 4} the offset is 0.5 and the step 0.25. Each fraction falls back on its own
  // when its denominator is not positive: {1, 0, 1, 4} gives 0.0 and 0.25. The casts prevent
  // integer division, which would turn 1/2 into 0.
  if (aux.size() < kAuxCount) return {0.0, 1.0};
  const double offset = aux[1] > 0 ? static_cast<double>(aux[0]) / static_cast<double>(aux[1]) : 0.0;
  const double step = aux[3] > 0 ? static_cast<double>(aux[2]) / static_cast<double>(aux[3]) : 1.0;
  return {offset, step};
}

}  // namespace

std::unique_ptr<CFunctionImp> CSpec1dElementFunction::Clone() const {
  // The base copy constructor clones the points and elements, so the result is independent of this
  // object.
  return std::make_unique<CSpec1dElementFunction>(*this);
}

std::unique_ptr<CFuncBaseElem> CSpec1dElementFunction::MakeElement(const std::vector<double>& x,
                                                                   const std::vector<double>& y) const {
  switch (m_nElemKind) {
    case kSteps:
      return std::make_unique<CSpec1dConstElem>(kWholeRange, x, y);
    case kCubicSpline:
      return std::make_unique<CSpec1dCubicSplineElem>(kWholeRange, x, y);
    case kPolynomial:
      // This kind is given only the coefficients; x still has to be non-empty, because the points
      // are taken from it.
      return std::make_unique<CSpec1dIntPolynomElemXAll>(kWholeRange, y);
    case kPolynomialIdentityOutside:
      return std::make_unique<CSpec1dIntPolynomElemXCopyExt>(kWholeRange, x, y);
    case kPolynomialTangentOutside: {
      // The auxiliary integers are present only if InitAux stored them; after a plain Init the
      // list is empty and the exponents use offset 0 and step 1.
      const auto [offset, step] = realPowerExponents(m_vAux);
      return std::make_unique<CSpec1dRealPolynomElemXDerivExt>(kWholeRange, x, y, offset, step);
    }
    case kPolynomialDampedOutside:
      return std::make_unique<CSpec1dIntPolynomElemZUVExt>(kWholeRange, x, y);
    case kAkima:
      return std::make_unique<CSpec1dAkimaElem>(kWholeRange, x, y);
    case kAkimaConstrained:
      return std::make_unique<CSpec1dAkimaPosConstrainedElem>(kWholeRange, x, y);
    default:
      // kLinear has no case of its own and lands here, as does any unlisted kind.
      return std::make_unique<CSpec1dLinearElem>(kWholeRange, x, y);
  }
}

// The status argument is left untouched; failure is signalled by exceptions alone.
void CSpec1dElementFunction::Init(const std::vector<double>& x, const std::vector<double>& y, int&) {
  InitSpec1dElem(x, y);
}

void CSpec1dElementFunction::InitSpec1dElem(const std::vector<double>& x, const std::vector<double>& y) {
  // Guards front() and back() below, which are undefined on an empty vector. The length of y is
  // not checked here.
  if (x.empty()) OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, MakeEmptyContainer"));
  m_nLevels = 1;
  // The lists are appended to, not cleared, so Init must run only once per object; CFunction makes
  // a new strategy for each build. A single x value puts both points at the same place.
  m_vPoints.push_back(std::make_unique<CGeomPoint1d>(x.front()));
  m_vPoints.push_back(std::make_unique<CGeomPoint1d>(x.back()));
  m_vGeomElems.push_back(std::make_unique<CSpec1dElem>());
  // The element is created before the list grows, so a throwing constructor leaves the list empty,
  // which Element() detects.
  m_vFuncElems.push_back(MakeElement(x, y));
  m_vCoefficients = y;
}

const CFuncBaseElem& CSpec1dElementFunction::Element() const {
  // Left empty when building the element failed.
  if (m_vFuncElems.empty()) OVRA_THROW_LOCATED(std::invalid_argument("not initialized correctly, m_vFuncElems empty"));
  return *m_vFuncElems.front();
}

double CSpec1dElementFunction::operator()(double x, int mode) const { return Element()(*this, x, mode); }

void CSpec1dElementFunction::operator()(const std::vector<double>& x, std::vector<double>& y) const {
  // Unlike the base version, which keeps the size of y, the element's vector form sets y to as
  // many values as x has.
  Element()(*this, x, y, kElementMode);
}

double CSpec1dElementFunction::Derivative(double x, int mode) const { return Element().Derivative(*this, x, mode); }

double CSpec1dElementFunction::Inverse(double y, double start, double lo, double hi, int& ok, double& residual) const {
  // The element's own search applies, with its own acceptance limit and meaning of ok, not the
  // relative tolerance of the base class.
  return Element().Inverse(*this, y, start, lo, hi, ok, residual, kElementMode);
}

void CSpec1dElementFunction::Inverse(const std::vector<double>& y, std::vector<double>& x, double start, double lo,
                                     double hi, std::vector<int>& ok, std::vector<double>& residual) const {
  Element().Inverse(*this, y, x, start, lo, hi, ok, residual, kElementMode);
}

void CSpec1dElementFunction::GetXValues(std::vector<double>& x) const { Element().GetXValues(*this, x); }

}  // namespace ovra::math
