/*
 * Wraps a calibration and limits the indices it yields. A conversion to an index first runs in the
 * inner calibration through ConstMethodsForwarder, and its result is then pulled to the nearer
 * bound by clamp or clampAll. The width conversions build on these limited results, while setters
 * go straight to the inner calibration. Since the bounds are read at each call, a changed bound
 * affects the next conversion.
 */
#include "calibration-core/transformation/index_bounds_checker.h"

#include <cmath>

#include "calibration-core/serialization/transformator_text.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/width_rules.h"
#include "foundation/text/classic_stream.h"

namespace ovra::calibration::Transformation {

// Works on a clone, so later changes to the caller's calibration do not reach the checker. A null
// pointer makes cloneAndCast throw std::invalid_argument.
CalibrationTransformatorIndexBoundsChecker::CalibrationTransformatorIndexBoundsChecker(
    std::shared_ptr<ICalibrationTransformator> inner, double firstBound, double lastBound)
    : Decorator(cloneAndCast(inner)), first_(firstBound), last_(lastBound) {}

// Clones the inner calibration again, so that a setter called on one checker does not alter the
// other.
CalibrationTransformatorIndexBoundsChecker::CalibrationTransformatorIndexBoundsChecker(
    const CalibrationTransformatorIndexBoundsChecker& other)
    : Decorator(cloneAs<ICalibrationTransformator>(other.Decorator::GetInternalTransformator())),
      first_(other.first_),
      last_(other.last_) {}

std::unique_ptr<ICloneable> CalibrationTransformatorIndexBoundsChecker::Clone() const {
  return std::make_unique<CalibrationTransformatorIndexBoundsChecker>(*this);
}

void CalibrationTransformatorIndexBoundsChecker::SetMeasurementModeInfo(
    const std::shared_ptr<IMeasurementModeInfo>& info) {
  Decorator::GetInternalTransformator().SetMeasurementModeInfo(info);
}

void CalibrationTransformatorIndexBoundsChecker::SetCalibMode(const int& mode) {
  Decorator::GetInternalTransformator().SetCalibMode(mode);
}

// The bounds keep their numbers when the offset changes: they limit the index as counted with the
// new offset and do not move along with it.
void CalibrationTransformatorIndexBoundsChecker::SetIndexOffset(double offset) {
  Decorator::GetInternalTransformator().SetIndexOffset(offset);
}

void CalibrationTransformatorIndexBoundsChecker::AssimilateIndexOffset() {
  Decorator::GetInternalTransformator().AssimilateIndexOffset();
}

void CalibrationTransformatorIndexBoundsChecker::AdaptRawIndexTransform(double first, double second) {
  Decorator::GetInternalTransformator().AdaptRawIndexTransform(first, second);
}

// Equal means another bounds checker with an equal inner calibration and exactly the same bounds,
// without tolerance. A bare calibration is unequal even if it matches the inner one.
bool CalibrationTransformatorIndexBoundsChecker::Equals(const ICalibrationTransformator& other) const {
  const auto* checker = dynamic_cast<const ICalibrationTransformatorIndexBoundsChecker*>(&other);
  if (checker == nullptr) return false;
  if (!Decorator::GetInternalTransformator().Equals(checker->GetInternalTransformator())) return false;
  return checker->GetFirstIndexBound() == first_ && checker->GetLastIndexBound() == last_;
}

// NaN fails both comparisons and comes back as NaN. The last bound is applied second, so it wins
// if the bounds are crossed: with 10 and 5, an index of 7 first becomes 10 and then 5.
double CalibrationTransformatorIndexBoundsChecker::clamp(double dindex) const {
  if (dindex < first_) dindex = first_;
  if (dindex > last_) dindex = last_;
  return dindex;
}

int CalibrationTransformatorIndexBoundsChecker::clamp(int index) const {
  const int first = truncateToIndex(first_);
  const int last = truncateToIndex(last_);
  if (index < first) index = first;
  if (index > last) index = last;
  return index;
}

void CalibrationTransformatorIndexBoundsChecker::clampAll(std::vector<double>& dindices) const {
  for (double& dindex : dindices) dindex = clamp(dindex);
}

void CalibrationTransformatorIndexBoundsChecker::clampAll(std::vector<int>& indices) const {
  for (int& index : indices) index = clamp(index);
}

void CalibrationTransformatorIndexBoundsChecker::MassToIndex(const std::vector<double>& src,
                                                             std::vector<int>& dst) const {
  ConstMethodsForwarder::MassToIndex(src, dst);
  clampAll(dst);
}

int CalibrationTransformatorIndexBoundsChecker::MassToIndex(double mass) const {
  return integerIndex(MassToDIndex(mass));
}

void CalibrationTransformatorIndexBoundsChecker::MassToDIndex(std::vector<double>& values) const {
  ConstMethodsForwarder::MassToDIndex(values);
  clampAll(values);
}

void CalibrationTransformatorIndexBoundsChecker::MassToDIndex(const std::vector<double>& src,
                                                              std::vector<double>& dst) const {
  ConstMethodsForwarder::MassToDIndex(src, dst);
  clampAll(dst);
}

double CalibrationTransformatorIndexBoundsChecker::MassToDIndex(double mass) const {
  return clamp(ConstMethodsForwarder::MassToDIndex(mass));
}

void CalibrationTransformatorIndexBoundsChecker::RawToIndex(const std::vector<double>& src,
                                                            std::vector<int>& dst) const {
  ConstMethodsForwarder::RawToIndex(src, dst);
  clampAll(dst);
}

int CalibrationTransformatorIndexBoundsChecker::RawToIndex(double raw) const {
  return clamp(ConstMethodsForwarder::RawToIndex(raw));
}

void CalibrationTransformatorIndexBoundsChecker::RawToDIndex(std::vector<double>& values) const {
  ConstMethodsForwarder::RawToDIndex(values);
  clampAll(values);
}

void CalibrationTransformatorIndexBoundsChecker::RawToDIndex(const std::vector<double>& src,
                                                             std::vector<double>& dst) const {
  ConstMethodsForwarder::RawToDIndex(src, dst);
  clampAll(dst);
}

double CalibrationTransformatorIndexBoundsChecker::RawToDIndex(double raw) const {
  return clamp(ConstMethodsForwarder::RawToDIndex(raw));
}

// Hands over the checker instead of the inner calibration, so index conversions that the shared
// rule asks of it are the limited ones.
double CalibrationTransformatorIndexBoundsChecker::IndexWidthToMass(double mass, double indexWidth) const {
  return indexWidthToMass(*this, mass, indexWidth);
}

// The mass window is kept inside the masses of the two bounds.
double CalibrationTransformatorIndexBoundsChecker::MassWidthToIndex(double mass, double massWidth) const {
  // The window is centred on the mass: mass 150 with width 4 spans 148 to 152.
  const double low = mass - massWidth / 2;
  const double high = mass + massWidth / 2;
  const double massA = IndexToMass(truncateToIndex(first_));
  const double massB = IndexToMass(truncateToIndex(last_));
  // Sorts the two masses, because the mass may fall as the index rises.
  const double massMin = massA < massB ? massA : massB;
  const double massMax = massA < massB ? massB : massA;
  double width = 0;
  // Four cases, here with bound masses 100 and 200. A window inside them is converted directly.
  // One wider than the whole range is scaled from the index span: bounds 0 and 101 with width 200
  // give (101 - 0 - 1) * 200 / 100 = 200. One that sticks out below is shifted up, so mass 101
  // with width 4 uses 100 to 104. One that sticks out above is shifted down, so mass 199 uses 196
  // to 200. Without the shift, clamping would cut off part of the width.
  if (massMin <= low && high <= massMax)
    width = std::fabs(MassToDIndex(high) - MassToDIndex(low));
  else if (massMin + massWidth > massMax)
    width = (last_ - first_ - 1.0) * massWidth / std::fabs(massMax - massMin);
  else if (massMin > low)
    width = std::fabs(MassToDIndex(massMin + massWidth) - MassToDIndex(massMin));
  else
    width = std::fabs(MassToDIndex(massMax) - MassToDIndex(massMax - massWidth));
  // A width of exactly zero, as when both edges convert to the same index, is reported as one
  // index.
  return width == 0 ? 1.0 : width;
}

// Gives the inner calibration's interval as it is, without cutting it to the masses of the bounds.
std::pair<double, double> CalibrationTransformatorIndexBoundsChecker::monotonicMassRange(double mass) const {
  return Decorator::GetInternalTransformator().monotonicMassRange(mass);
}

std::string CalibrationTransformatorIndexBoundsChecker::ToString() const {
  auto text = ovra::text::classicOutput();
  text << "CalibrationTransformatorIndexBoundsChecker[ " << GetConstantsTag() << '\n';
  text << Decorator::GetInternalTransformator().ToString();
  text << "index bounds: [" << first_ << "," << last_ << "]" << '\n';
  text << "] " << '\n';
  return text.str();
}

// Passes the checker itself to the shared template, not the inner calibration.
void CalibrationTransformatorIndexBoundsChecker::SerializeToString(std::string& out) const {
  SerializeTransformatorTemplate(*this, out);
}

}  // namespace ovra::calibration::Transformation
