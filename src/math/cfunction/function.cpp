/*
 * Builds a one-variable function from a numeric code and two vectors, then forwards evaluation and
 * inversion to the strategy object it owns. The code is first translated into an element kind or a
 * fixed-element variant, the matching strategy is created, and only then is it given x and y.
 * Standard exceptions from either step are rethrown as CFunctionError with the text kept.
 * Evaluation and inversion also work before a build and then give neutral results.
 */
#include "math/cfunction/function.h"

#include <stdexcept>

#include "foundation/diagnostics/throw.h"
#include "math/cfunction/fixed_element_function.h"
#include "math/cfunction/function_imp.h"
#include "math/cfunction/spec1d_element_function.h"

namespace ovra::math {

namespace {

// Element kind of each whole-range strategy code; 0 marks the other codes.
int spec1dElementKind(int type) {
  switch (type) {
    case kSteps:
      return CSpec1dElementFunction::kSteps;
    case kLinear:
      return CSpec1dElementFunction::kLinear;
    case kCubicSpline:
      return CSpec1dElementFunction::kCubicSpline;
    case kPolynomial:
      return CSpec1dElementFunction::kPolynomial;
    case kPolynomialIdentityOutside:
      return CSpec1dElementFunction::kPolynomialIdentityOutside;
    case kPolynomialTangentOutside:
      return CSpec1dElementFunction::kPolynomialTangentOutside;
    case kPolynomialDampedOutside:
      return CSpec1dElementFunction::kPolynomialDampedOutside;
    case kAkima:
      return CSpec1dElementFunction::kAkima;
    case kAkimaConstrained:
      return CSpec1dElementFunction::kAkimaConstrained;
    default:
      return 0;
  }
}

std::unique_ptr<CFunctionImp> makeStrategy(int type) {
  // The two enumerations number the same forms differently: strategy code 1 (steps) becomes
  // element kind 5, and code 2 (linear) becomes kind 4, so a code must never be passed on
  // unmapped.
  if (const int kind = spec1dElementKind(type); kind != 0) return std::make_unique<CSpec1dElementFunction>(kind);
  if (type == kFixedLinear) return std::make_unique<CFixedElementFunction>(CFixedElementFunction::kLinear);
  if (type == kFixedHaar) return std::make_unique<CFixedElementFunction>(CFixedElementFunction::kHaar);
  OVRA_THROW(std::runtime_error("Unsupported CFunction strategy."));
}

}  // namespace

CFunction::CFunction() = default;

CFunction::CFunction(int type, const std::vector<double>& x, const std::vector<double>& y, int& status) {
  try {
    MakeAndInit(type, x, y, status);
  } catch (const std::exception&) {
    status = kStatusFailed;
    throw;
  }
  // Set last, so it replaces whatever the strategy itself wrote to status.
  status = kStatusBuilt;
}

CFunction::~CFunction() = default;

int CFunction::Init(int type, const std::vector<double>& x, const std::vector<double>& y) {
  int status = 0;
  MakeAndInit(type, x, y, status);
  return kStatusBuilt;
}

void CFunction::MakeAndInit(int type, const std::vector<double>& x, const std::vector<double>& y, int& status) {
  // Dropping the old strategy first means that an unsupported code leaves no function at all:
  // evaluation then gives 0.0 and Inverse reports ok as false.
  m_pImp.reset();
  m_nType = type;
  GetStrategy();
  try {
    m_pImp->Init(x, y, status);
  } catch (const std::exception& e) {
    throw CFunctionError(e.what());
  }
}

void CFunction::GetStrategy() {
  try {
    m_pImp = makeStrategy(m_nType);
  } catch (const std::exception& e) {
    throw CFunctionError(e.what());
  }
}

double CFunction::operator()(double x, int mode) const { return m_pImp ? (*m_pImp)(x, mode) : 0.0; }

double CFunction::Inverse(double y, double lo, double hi, bool& ok, double& residual) const {
  return Inverse(y, (lo + hi) * 0.5, lo, hi, ok, residual);
}

double CFunction::Inverse(double y, double start, double lo, double hi, bool& ok, double& residual) const {
  if (!m_pImp) {
    ok = false;
    residual = 0.0;
    return 0.0;
  }
  // The strategy reports success as an int, so a local takes it and any nonzero value becomes
  // true.
  int found = 0;
  const double x = m_pImp->Inverse(y, start, lo, hi, found, residual);
  ok = found != 0;
  return x;
}

}  // namespace ovra::math
