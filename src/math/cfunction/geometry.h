#pragma once

// Points and the elements spanned by them, on which a function's formulas live.
// Elements refer to points by index into their function's point list.

#include <memory>
#include <vector>

namespace ovra::math {

class CFunctionImp;

class CGeomBasePoint {
 public:
  virtual ~CGeomBasePoint() = default;
  virtual void Assign(const CGeomBasePoint& other);
  virtual std::unique_ptr<CGeomBasePoint> Clone() const = 0;
  virtual double GetX() const = 0;

 protected:
  CGeomBasePoint() = default;
  CGeomBasePoint(const CGeomBasePoint&) = default;
  CGeomBasePoint& operator=(const CGeomBasePoint&) = default;

  int m_nDim = 0;
};

class CGeomPoint1d final : public CGeomBasePoint {
 public:
  explicit CGeomPoint1d(double x);
  void Assign(const CGeomBasePoint& other) override;
  std::unique_ptr<CGeomBasePoint> Clone() const override;
  double GetX() const override { return m_x; }

 private:
  double m_x;
};

class CGeomBaseElem {
 public:
  virtual ~CGeomBaseElem() = default;
  virtual std::unique_ptr<CGeomBaseElem> Clone() const = 0;
  virtual bool Contains(const CFunctionImp& f, double x) const = 0;
  virtual double GetLength(const CFunctionImp& f) const = 0;
  virtual double GetIndexSpan(const CFunctionImp& f) const = 0;
  // The point index at corner or middle position `pos`; 0 beyond the stored ones.
  virtual unsigned GetPointIndex(unsigned pos) const = 0;
  virtual int GetCornerCount() const = 0;
  virtual int GetGeomType() const = 0;

 protected:
  CGeomBaseElem() = default;
  CGeomBaseElem(const CGeomBaseElem&) = default;
  CGeomBaseElem& operator=(const CGeomBaseElem&) = default;
};

// An interval between two points of the function, optionally with a middle point.
class CBar1dElem final : public CGeomBaseElem {
 public:
  static constexpr int kGeomType = 1;

  CBar1dElem(int first, int last);
  CBar1dElem(int first, int last, int middle);

  std::unique_ptr<CGeomBaseElem> Clone() const override;
  bool Contains(const CFunctionImp& f, double x) const override;
  double GetLength(const CFunctionImp& f) const override;
  double GetIndexSpan(const CFunctionImp& f) const override;
  unsigned GetPointIndex(unsigned pos) const override;
  int GetCornerCount() const override { return 2; }
  int GetGeomType() const override { return kGeomType; }
  void Assign(const CGeomBaseElem& other);

 private:
  std::vector<unsigned> m_vPointIndices;
};

// The whole range of a function: always its points 0 and 1.
class CSpec1dElem final : public CGeomBaseElem {
 public:
  static constexpr int kGeomType = 2;

  std::unique_ptr<CGeomBaseElem> Clone() const override;
  bool Contains(const CFunctionImp& f, double x) const override;
  double GetLength(const CFunctionImp& f) const override;
  double GetIndexSpan(const CFunctionImp&) const override { return 1.0; }
  unsigned GetPointIndex(unsigned pos) const override { return pos <= 1 ? pos : 0; }
  int GetCornerCount() const override { return 2; }
  int GetGeomType() const override { return kGeomType; }
  void Assign(const CGeomBaseElem&) {}
};

}  // namespace ovra::math
