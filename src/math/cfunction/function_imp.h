#pragma once

// The strategy behind a CFunction: points, the geometry elements they span and
// the function elements (formulas) living on them, one per geometry element,
// plus the coefficients that function elements refer to by index.
//
// Building (Init) happens once; everything else is const and safe to call from
// several threads at once.

#include <cstddef>
#include <memory>
#include <vector>

#include "math/cfunction/func_base_elem.h"
#include "math/cfunction/geometry.h"

namespace ovra::math {

class CFunctionImp {
 public:
  virtual ~CFunctionImp();

  virtual std::unique_ptr<CFunctionImp> Clone() const = 0;
  virtual void InitAux(const std::vector<double>& x, const std::vector<double>& y, const std::vector<int>& aux,
                       int& status);
  virtual void Init(const std::vector<double>& x, const std::vector<double>& y, int& status) = 0;
  virtual double operator()(double x, int mode) const = 0;
  // Fills y[i] for i below the smaller size, with mode 1; y keeps its size.
  virtual void operator()(const std::vector<double>& x, std::vector<double>& y) const;
  virtual double Derivative(double x, int mode) const;
  // Newton steps from `start`, falling back to bisection on [lo, hi]; ok is 1
  // when |f(x) - y| <= |y|·1e-10.
  virtual double Inverse(double y, double start, double lo, double hi, int& ok, double& residual) const;
  virtual void Inverse(const std::vector<double>& y, std::vector<double>& x, double start, double lo, double hi,
                       std::vector<int>& ok, std::vector<double>& residual) const;
  virtual void GetXValues(std::vector<double>& x) const;
  virtual int GetStrategyKind() const = 0;

  // What an element reads of the function it belongs to.
  double PointX(std::size_t index) const { return m_vPoints[index]->GetX(); }
  const CGeomBaseElem& GeomElem(std::size_t index) const { return *m_vGeomElems[index]; }
  const std::vector<double>& Coefficients() const { return m_vCoefficients; }

  // The shape of the build: how many elements, on how many levels.
  std::size_t FuncElemCount() const { return m_vFuncElems.size(); }
  int Levels() const { return m_nLevels; }

 protected:
  CFunctionImp() = default;
  CFunctionImp(const CFunctionImp& other);
  CFunctionImp& operator=(const CFunctionImp&) = delete;

  // Appends a geometry element and the function element living on it, keeping
  // both lists in step; returns the index of the pair.
  unsigned AddElement(std::unique_ptr<CGeomBaseElem> geometry, std::unique_ptr<CFuncBaseElem> function);
  unsigned NextElementIndex() const;

  int m_nLevels = 0;
  std::vector<int> m_vAux;
  std::vector<std::unique_ptr<CGeomBasePoint>> m_vPoints;
  std::vector<std::unique_ptr<CGeomBaseElem>> m_vGeomElems;
  std::vector<std::unique_ptr<CFuncBaseElem>> m_vFuncElems;
  std::vector<double> m_vCoefficients;
};

}  // namespace ovra::math
