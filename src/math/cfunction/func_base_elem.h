#pragma once

// A formula of a function on one of its geometry elements. Elements keep no
// pointer to their function: each operation receives it and reads the points,
// geometry and coefficients through it.

#include <memory>
#include <vector>

namespace ovra::math {

class CFunctionImp;

class CFuncBaseElem {
 public:
  explicit CFuncBaseElem(unsigned geomIndex, std::vector<unsigned> coefIndices = {});
  CFuncBaseElem(const CFuncBaseElem&) = default;
  virtual ~CFuncBaseElem() = default;

  virtual void Assign(const CFuncBaseElem& other);
  virtual std::unique_ptr<CFuncBaseElem> Clone() const = 0;
  // y becomes x.size() values at x.
  virtual void operator()(const CFunctionImp& f, const std::vector<double>& x, std::vector<double>& y, int mode) const;
  virtual double operator()(const CFunctionImp& f, double x, int mode) const = 0;
  // Central difference with step 1e-6.
  virtual double Derivative(const CFunctionImp& f, double x, int mode) const;
  // Newton-Raphson on [lo, hi] from `start`. ok is 0 when f(lo) - y and
  // f(hi) - y have the same sign (then the start is returned), when the
  // residual exceeds 1e-6, when the iteration ran out of steps, or when it
  // found no root in its bracket (then 42 is returned and residual is kept).
  virtual double Inverse(const CFunctionImp& f, double y, double start, double lo, double hi, int& ok, double& residual,
                         int mode) const;
  // Each value after the first starts from the previous result.
  virtual void Inverse(const CFunctionImp& f, const std::vector<double>& y, std::vector<double>& x, double start,
                       double lo, double hi, std::vector<int>& ok, std::vector<double>& residual, int mode) const;
  virtual void GetXValues(const CFunctionImp& f, std::vector<double>& x) const;
  virtual int GetType() const = 0;

  bool IsInside(const CFunctionImp& f, double x) const;
  unsigned GeomIndex() const { return m_nGeomIndex; }

 protected:
  CFuncBaseElem& operator=(const CFuncBaseElem&) = default;

  // The other element as this element's own class, or nullptr when its kind
  // differs; throws std::invalid_argument for a kind that does not match its class.
  template <class Elem>
  const Elem* SameKind(const CFuncBaseElem& other) const {
    if (other.GetType() != GetType()) return nullptr;
    const auto* same = dynamic_cast<const Elem*>(&other);
    if (same == nullptr) ThrowKindMismatch();
    return same;
  }

  unsigned m_nGeomIndex;
  std::vector<unsigned> m_vCoefIndices;

 private:
  [[noreturn]] static void ThrowKindMismatch();
};

// Clone and Assign for an element class whose data are all in its fields:
// Clone copies the whole element; Assign copies the base part of any element
// and, from an element of the same kind, every field. Per-thread search hints
// are never copied (see PerThread).
//
//   class CSpec1dConstElem final : public CopyableElem<CSpec1dConstElem, CSpec1dTableElem> { ... };
template <class Derived, class Base = CFuncBaseElem>
class CopyableElem : public Base {
 public:
  std::unique_ptr<CFuncBaseElem> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  void Assign(const CFuncBaseElem& other) override {
    CFuncBaseElem::Assign(other);
    if (const auto* same = this->template SameKind<Derived>(other)) static_cast<Derived&>(*this) = *same;
  }

 protected:
  using Base::Base;
};

}  // namespace ovra::math
