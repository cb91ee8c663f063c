/*
 * Wraps another transformator and puts a polynomial correction between the precise masses that
 * callers see and the masses the wrapped model works with. Conversions that start from a mass
 * apply innerMass, the function F, and then ask the inner transformator; conversions that end in a
 * mass run the inner one first and then preciseMass, which inverts F numerically. SetPolynomial
 * prepares the correction and the mass range that both use. The constructors call it last, because
 * it reads useZuv_. With the correction switched off or not built, masses pass through unchanged.
 */
#include "calibration-core/transformation/zuv/calibration_transformator_zuv.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "calibration-core/serialization/transformator_text.h"
#include "calibration-core/serialization/zuv_calib_blob.h"
#include "calibration-core/transformation/width_rules.h"
#include "calibration-core/utilities/transformation_functors.h"
#include "foundation/diagnostics/throw.h"
#include "math/cfunction/function.h"

namespace ovra::calibration::Transformation {

namespace {

// The correction before its decay outside the mass range is known.
constexpr double kProvisionalDecay = 1.0;
// A fixed-point step that lands this close needs no search.
constexpr double kFixedPointTolerance = 1e-5;
// Starting value of the smallest half width for the root search, in mass units; preciseMass widens
// the bracket where the correction is large.
constexpr double kInitialSearchHalfWidth = 1.0;
// The value of a CFunction at a point.
constexpr int kValueMode = 1;

// The decorator works on a clone, so later changes to its settings do not reach the caller's
// transformator. A null pointer is passed on rather than dereferenced.
std::shared_ptr<ICalibrationTransformator> cloneOrEmpty(const std::shared_ptr<ICalibrationTransformator>& inner) {
  if (!inner) return nullptr;
  return cloneAs<ICalibrationTransformator>(*inner);
}

// The coefficients of F(p) = p + P(p).
std::vector<double> correctionCoefficients(std::vector<double> coefficients) {
  // A lone constant has no linear term to raise, so one is added: {0.5} becomes {0.5, 1}, while
  // {0.5, 0.25} becomes {0.5, 1.25}. An empty list must not get here, as it has no element 1.
  if (coefficients.size() == 1)
    coefficients.push_back(1.0);
  else
    coefficients[1] += 1.0;
  return coefficients;
}

std::shared_ptr<math::CFunction> makeCorrection(double minMass, double maxMass, double decay,
                                                const std::vector<double>& coefficients) {
  int status = 0;
  return std::make_shared<math::CFunction>(math::kPolynomialDampedOutside, std::vector<double>{minMass, maxMass, decay},
                                           coefficients, status);
}

// The decay of the correction outside its mass range, from the larger (signed) offset F(x) - x at
// the two ends; never above 1.
double decayOutside(double offsetAtMin, double offsetAtMax) {
  const double offset = std::max(offsetAtMin, offsetAtMax);
  // An offset of 2 gives about 0.68 / 4 = 0.17. An offset of 0.5 gives about 2.72, which is cut to
  // 1 below; an offset of 0 divides to infinity and is cut to 1 as well.
  const double decay = std::exp(1.0) / 4 / (offset * offset);
  return decay < 1.0 ? decay : 1.0;
}

}  // namespace

CalibrationTransformatorZUV::CalibrationTransformatorZUV(std::shared_ptr<ICalibrationTransformator> inner,
                                                         std::shared_ptr<ICalibrationPolynomialZUV> polynomial)
    : Decorator(cloneOrEmpty(inner)), useZuv_(true), searchHalfWidth_(kInitialSearchHalfWidth) {
  // Must run after useZuv_ is set, since the decay measured in SetPolynomial depends on it.
  SetPolynomial(std::move(polynomial));
}

// Takes over inner without cloning it and copies the switch, the search width and the polynomial
// from source, which puts the same correction around a different transformator.
CalibrationTransformatorZUV::CalibrationTransformatorZUV(std::unique_ptr<ICalibrationTransformator> inner,
                                                         const ICalibrationTransformatorZUV& source)
    : Decorator(std::move(inner)), useZuv_(source.GetUseZuv()), searchHalfWidth_(source.GetSearchHalfWidth()) {
  SetPolynomial(source.GetPolynomial());
}

CalibrationTransformatorZUV::CalibrationTransformatorZUV(const CalibrationTransformatorZUV& other)
    : Decorator(cloneAs<ICalibrationTransformator>(other.inner())),
      useZuv_(other.useZuv_),
      searchHalfWidth_(other.searchHalfWidth_) {
  // Builds a new correction from the polynomial instead of sharing the other object's function.
  SetPolynomial(other.polynomial_);
}

CalibrationTransformatorZUV::~CalibrationTransformatorZUV() = default;

std::unique_ptr<ICloneable> CalibrationTransformatorZUV::Clone() const {
  return std::make_unique<CalibrationTransformatorZUV>(*this);
}

// Hands out a clone, so edits to it do not reach correction_, which was built from the stored
// coefficients. A changed polynomial takes effect when it is passed to SetPolynomial.
std::shared_ptr<ICalibrationPolynomialZUV> CalibrationTransformatorZUV::GetPolynomial() const {
  return cloneAs<ICalibrationPolynomialZUV>(*polynomial_);
}

// The decay is measured with the provisional correction as the conversions would see it, so with
// the correction switched off it stays 1. Nothing changes when building the correction fails.
void CalibrationTransformatorZUV::SetPolynomial(std::shared_ptr<ICalibrationPolynomialZUV> polynomial) {
  if (!polynomial) OVRA_THROW_LOCATED(std::invalid_argument("The zuv decorator needs a non-null polynomial."));
  // Cloned before it is read, so that later changes by the caller cannot make polynomial_ and
  // correction_ disagree.
  std::shared_ptr<ICalibrationPolynomialZUV> copy = cloneAs<ICalibrationPolynomialZUV>(*polynomial);
  const std::vector<double> coefficients = copy->GetCoefficients();
  // Has to return before correctionCoefficients, which needs at least one coefficient.
  if (coefficients.empty()) {
    polynomial_ = std::move(copy);
    return;
  }
  const double minMass = copy->GetMinMass();
  const double maxMass = copy->GetMaxMass();
  const std::vector<double> shifted = correctionCoefficients(coefficients);
  const auto provisional = makeCorrection(minMass, maxMass, kProvisionalDecay, shifted);
  auto provisionalMass = [&](double p) { return useZuv_ ? (*provisional)(p, kValueMode) : p; };
  const double decay = decayOutside(provisionalMass(minMass) - minMass, provisionalMass(maxMass) - maxMass);
  // This can throw, so it comes before the assignments below, which cannot.
  correction_ = makeCorrection(minMass, maxMass, decay, shifted);
  polynomial_ = std::move(copy);
  minMass_ = minMass;
  maxMass_ = maxMass;
}

// Maps a precise mass to the mass the inner transformator expects. A decorator constructed with an
// empty polynomial has no correction_ and behaves like one that is switched off.
double CalibrationTransformatorZUV::innerMass(double preciseMass) const {
  if (useZuv_ && correction_) return (*correction_)(preciseMass, kValueMode);
  return preciseMass;
}

// One fixed-point step usually suffices; otherwise the root of F(p) = m is searched in a bracket
// at least as wide as twice the correction at either end of its mass range.
double CalibrationTransformatorZUV::preciseMass(double mass) const {
  if (!useZuv_ || !correction_) return mass;
  // With F(m) = m + P(m) this is m - P(m), the first-order inverse. Inside the mass range, a
  // constant P of 0.5 at mass 500 gives 1000 - 500.5 = 499.5; F(499.5) is 500 again, so the guess
  // is returned at once.
  const double guess = 2 * mass - innerMass(mass);
  if (std::fabs(mass - innerMass(guess)) < kFixedPointTolerance) return guess;
  const double atMax = 2 * (innerMass(maxMass_) - maxMass_);
  const double atMin = 2 * (innerMass(minMass_) - minMass_);
  // With offsets of 0.75 at the maximum and 0.25 at the minimum and a search width of 1, the
  // candidates are 1, 1.5 and 0.5; the half width is 1.5, and mass 500 is searched from 498.5 to
  // 501.5.
  const double halfWidth = std::max(std::max(searchHalfWidth_, atMax), atMin);
  bool found = false;
  double residual = 0;
  const double root = correction_->Inverse(mass, mass - halfWidth, mass + halfWidth, found, residual);
  if (found) return root;
  // Failure is reported by an exception, because returning the uncorrected mass would look like a
  // valid result.
  OVRA_THROW(std::logic_error("zuv polynomial could not be inverted in a unique way"));
}

// The batch helpers call the same scalar functions as the single-value conversions, so both follow
// one definition of the correction.
void CalibrationTransformatorZUV::toPreciseMasses(std::vector<double>& masses) const {
  Functors::BatchTransformation([this](double mass) { return preciseMass(mass); }, masses);
}

void CalibrationTransformatorZUV::toInnerMasses(std::vector<double>& masses) const {
  Functors::BatchTransformation([this](double mass) { return innerMass(mass); }, masses);
}

void CalibrationTransformatorZUV::PreciseMassesToMasses(const std::vector<double>& src,
                                                        std::vector<double>& dst) const {
  Functors::BatchTransformation([this](double mass) { return innerMass(mass); }, src, dst);
}

void CalibrationTransformatorZUV::MassesToPreciseMasses(const std::vector<double>& src,
                                                        std::vector<double>& dst) const {
  Functors::BatchTransformation([this](double mass) { return preciseMass(mass); }, src, dst);
}

// This setting and the ones below live in the inner transformator. The correction needs no rebuild
// for them, as it depends on the polynomial and useZuv_ alone.
void CalibrationTransformatorZUV::SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>& info) {
  inner().SetMeasurementModeInfo(info);
}

void CalibrationTransformatorZUV::SetCalibMode(const int& mode) { inner().SetCalibMode(mode); }

void CalibrationTransformatorZUV::SetIndexOffset(double offset) { inner().SetIndexOffset(offset); }

void CalibrationTransformatorZUV::AssimilateIndexOffset() { inner().AssimilateIndexOffset(); }

void CalibrationTransformatorZUV::AdaptRawIndexTransform(double first, double second) {
  inner().AdaptRawIndexTransform(first, second);
}

// The settings of the correction take no part: only the transformator inside and the polynomial.
bool CalibrationTransformatorZUV::Equals(const ICalibrationTransformator& other) const {
  // A transformator without a decorator is unequal to this one, even if the correction here is
  // switched off.
  const auto* decorator = dynamic_cast<const ICalibrationTransformatorDecorator*>(&other);
  if (decorator == nullptr || !inner().Equals(decorator->GetInternalTransformator())) return false;
  const auto* zuv = dynamic_cast<const ICalibrationTransformatorZUV*>(&other);
  if (zuv == nullptr) return false;
  return polynomial_->Equals(zuv->GetPolynomial());
}

void CalibrationTransformatorZUV::MassToRaw(std::vector<double>& values) const {
  toInnerMasses(values);
  inner().MassToRaw(values);
}

void CalibrationTransformatorZUV::MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const {
  // dst doubles as the buffer: it receives the inner masses first and is then converted in place.
  PreciseMassesToMasses(src, dst);
  inner().MassToRaw(dst);
}

double CalibrationTransformatorZUV::MassToRaw(double mass) const { return inner().MassToRaw(innerMass(mass)); }

void CalibrationTransformatorZUV::RawToMass(std::vector<double>& values) const {
  inner().RawToMass(values);
  toPreciseMasses(values);
}

void CalibrationTransformatorZUV::RawToMass(const std::vector<double>& src, std::vector<double>& dst) const {
  inner().RawToMass(src, dst);
  toPreciseMasses(dst);
}

bool CalibrationTransformatorZUV::RawToMass(double raw, double& mass) const {
  const bool converted = inner().RawToMass(raw, mass);
  // On failure mass stays as the inner call left it; inverting the correction for such a value
  // would be pointless and could throw.
  if (converted) mass = preciseMass(mass);
  return converted;
}

double CalibrationTransformatorZUV::RawToMass(double raw) const { return preciseMass(inner().RawToMass(raw)); }

void CalibrationTransformatorZUV::MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const {
  // dst holds integers and cannot take the intermediate masses, hence the separate vector.
  std::vector<double> masses;
  PreciseMassesToMasses(src, masses);
  inner().MassToIndex(masses, dst);
}

int CalibrationTransformatorZUV::MassToIndex(double mass) const { return inner().MassToIndex(innerMass(mass)); }

void CalibrationTransformatorZUV::MassToDIndex(std::vector<double>& values) const {
  toInnerMasses(values);
  inner().MassToDIndex(values);
}

void CalibrationTransformatorZUV::MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const {
  PreciseMassesToMasses(src, dst);
  inner().MassToDIndex(dst);
}

double CalibrationTransformatorZUV::MassToDIndex(double mass) const { return inner().MassToDIndex(innerMass(mass)); }

void CalibrationTransformatorZUV::DIndexToMass(std::vector<double>& values) const {
  inner().DIndexToMass(values);
  toPreciseMasses(values);
}

void CalibrationTransformatorZUV::DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const {
  inner().DIndexToMass(src, dst);
  toPreciseMasses(dst);
}

double CalibrationTransformatorZUV::DIndexToMass(double dindex) const {
  // The order is the reverse of MassToDIndex: the inner model yields its own mass, and only then
  // is F inverted.
  return preciseMass(inner().DIndexToMass(dindex));
}

void CalibrationTransformatorZUV::IndexToMass(int first, int last, std::vector<double>& dst) const {
  inner().IndexToMass(first, last, dst);
  toPreciseMasses(dst);
}

void CalibrationTransformatorZUV::IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const {
  inner().IndexToMass(src, dst);
  toPreciseMasses(dst);
}

double CalibrationTransformatorZUV::IndexToMass(int index) const { return preciseMass(inner().IndexToMass(index)); }

double CalibrationTransformatorZUV::IndexWidthToMass(double mass, double indexWidth) const {
  // Passing *this rather than inner() sends both ends of the window through the correction; the
  // inner transformator alone would give the width on its own mass scale.
  return indexWidthToMass(*this, mass, indexWidth);
}

double CalibrationTransformatorZUV::MassWidthToIndex(double mass, double massWidth) const {
  // The window is placed in precise masses, and its lower limit, the mass of index 0, is a precise
  // mass too because it comes from this object's IndexToMass.
  return massWidthToIndex(*this, mass, massWidth);
}

std::string CalibrationTransformatorZUV::ToString() const {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << "CalibrationTransformatorZUV[ " << GetConstantsTag() << ", useZuv = " << (useZuv_ ? 1 : 0) << '\n';
  // polynomial_ needs no null check: SetPolynomial rejects null, and each constructor calls it.
  os << inner().ToString() << polynomial_->ToString() << "] " << '\n';
  return os.str();
}

void CalibrationTransformatorZUV::SerializeToBlob(std::vector<unsigned char>& blob) const {
  // Qualified on purpose: an unqualified call would come back to this override and recurse without
  // end.
  SerializationForwarder::SerializeToBlob(blob);
  writeZuvCalibBlob(*this, blob);
}

void CalibrationTransformatorZUV::SerializeToString(std::string& out) const {
  SerializeTransformatorTemplate(*this, out);
}

// The whole text of the transformator inside, header included.
void CalibrationTransformatorZUV::SerializeDataToString(std::string& out) const {
  // The text form belongs to a separate interface, so support for it is looked up at run time. The
  // check comes before this method adds anything to out.
  const auto* serializable = dynamic_cast<const ICalibrationSerializationTransformators*>(&inner());
  if (serializable == nullptr)
    OVRA_THROW_LOCATED(std::invalid_argument("The transformator inside the zuv decorator has no text form."));
  serializable->SerializeToString(out);
}

}  // namespace ovra::calibration::Transformation
