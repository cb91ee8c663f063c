/*
 * Converts between mass, flight time and index for TOF/TOF data. A mass passes through G, a square
 * root and L, then T0 is added; the inner model takes the resulting time to an index, and the way
 * back runs in reverse with two numeric inversions. L, G, T0 and the deviation bound are derived
 * from the polynomial set, so the setters that change the set end in InitData. Each inversion of L
 * starts from the last root found on the same thread. The text form writes the inner model and the
 * polynomial set together.
 */
#include "calibration-core/transformation/gron/calibration_transformator_gron2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <vigra/polynomial.hxx>

#include "calibration-core/constants/i_calibration_constants.h"
#include "calibration-core/serialization/gron2_calib_blob.h"
#include "calibration-core/serialization/polynomial_text.h"
#include "calibration-core/serialization/praefix_and_constants.h"
#include "calibration-core/serialization/transformator_text.h"
#include "calibration-core/transformation/factories/model_makers.h"
#include "calibration-core/transformation/integer_index.h"
#include "calibration-core/transformation/width_rules.h"
#include "calibration-core/utilities/serialize_vector.h"
#include "calibration-core/utilities/transformation_functors.h"
#include "foundation/diagnostics/throw.h"
#include "foundation/text/classic_stream.h"
#include "math/polynomials/monotonic_range.h"

namespace ovra::calibration::Transformation {

namespace {

constexpr const char* kLoggerName = "ovra.calibration_core.Gron2Transformator";
constexpr const char* kUnableToInvert = "Gron2 RawToMass: unable to invert polynomial.";
constexpr std::uint16_t kGron2TypeWord = 8;
// The function objects are evaluated in their ordinary mode.
constexpr int kEvaluationMode = 1;
constexpr double kPolynomialEpsilon = 1e-14;
// Upper end of the search for the root of L, and the limit above which a stored start value is
// discarded.
constexpr double kLargest = std::numeric_limits<double>::max();
// The mass function's largest deviation from the identity is sampled on this
// grid and taken four times as the search half-width of its inverse.
constexpr double kDeviationGridEnd = 10000;
// With this step the samples are 0, 10, 20 and so on up to 9990; the end itself is not sampled.
constexpr double kDeviationGridStep = 10;
// A largest sampled deviation of 0.5 thus gives a half-width of 2, which leaves room for larger
// deviations between and beyond the samples.
constexpr double kDeviationSafety = 4;
constexpr int kSerializationDigits = 18;
constexpr int kGronTrailerValue = 1;

// The first root searched on a thread: that of m/z 2000.
double defaultStartValue() {
  // The search runs over the square root of the mass, so the start is about 44.72 and not 2000.
  static const double value = std::sqrt(2000.0);
  return value;
}

// Turns a null polynomial into an exception that names the missing part, so callers can
// dereference the result at once.
std::shared_ptr<ICalibrationPolynomial> required(std::shared_ptr<ICalibrationPolynomial> polynomial,
                                                 const char* which) {
  if (!polynomial)
    OVRA_THROW(std::invalid_argument(std::string("Gron2 transformator: the polynomial set has no ") + which + "."));
  return polynomial;
}

}  // namespace

CalibrationTransformatorGRON2::CalibrationTransformatorGRON2(std::shared_ptr<ICalibrationPolynomialGRON2> polynomials,
                                                             std::shared_ptr<ICalibrationTransformator> inner)
    : logger_(kLoggerName), inner_(cloneAndCast(inner)) {
  // Runs after inner_ is set: InitData returns early without an inner model and would leave L and
  // G unbuilt.
  SetPolynomial(std::move(polynomials));
}

// The virtual bases are named because the most derived class has to initialise them; left out,
// they would be default-constructed. The roots remembered per thread are not carried over, so a
// copy begins its searches at the default start.
CalibrationTransformatorGRON2::CalibrationTransformatorGRON2(const CalibrationTransformatorGRON2& other)
    : ICloneable(other),
      ICalibrationTransformator(other),
      ICalibrationTransformatorGRON(other),
      ICalibrationSerializationTransformators(other),
      logger_(kLoggerName),
      inner_(cloneAndCast(other.inner_)),
      polynomials_(cloneAndCast(other.polynomials_)),
      calibMode_(other.calibMode_) {
  // Rebuilds L, G, T0 and the deviation bound, which the initialiser list does not copy.
  InitData();
}

std::unique_ptr<ICloneable> CalibrationTransformatorGRON2::Clone() const {
  return std::make_unique<CalibrationTransformatorGRON2>(*this);
}

void CalibrationTransformatorGRON2::SetPolynomial(std::shared_ptr<ICalibrationPolynomialGRON> polynomial) {
  if (!polynomial) OVRA_THROW(std::invalid_argument("clone expects a non-null pointer"));
  // The interface accepts any GRON set but the member holds the GRON2 kind, so other sets are
  // refused before anything is changed.
  const auto* set = dynamic_cast<const ICalibrationPolynomialGRON2*>(polynomial.get());
  if (set == nullptr)
    OVRA_THROW(
        std::invalid_argument("Gron2 SetPolynomial: the polynomial set is not of type ICalibrationPolynomialGRON2."));
  polynomials_ = cloneAs<ICalibrationPolynomialGRON2>(*set);
  // The refresh comes first because InitData reads the time, mass and global polynomials from the
  // set.
  polynomials_->Refresh();
  InitData();
}

// Each argument fills two fields of the set: the offset goes to both time offsets, the parameter
// to the parent mass and the parameter. Only after the refresh does InitData take over the new T0
// and polynomials, so the order of the last two calls matters.
void CalibrationTransformatorGRON2::SetPolynomialParameters(double parameter, double timeOffset) {
  polynomials_->SetSecondTimeOffset(timeOffset);
  polynomials_->SetTimeOffset(timeOffset);
  polynomials_->SetParentMass(parameter);
  polynomials_->SetParameter(parameter);
  polynomials_->Refresh();
  InitData();
}

void CalibrationTransformatorGRON2::SetPolynomialIntParameter(int value) {
  polynomials_->SetIntParameter(value);
  polynomials_->Refresh();
  InitData();
}

void CalibrationTransformatorGRON2::InitData() {
  // Without both parts there is nothing to derive, and the members keep the values they had.
  if (!polynomials_ || !inner_) return;
  timeOffset_ = polynomials_->GetTimeOffset();
  if (!polynomials_->GetIgnoreIndexBounds())
    logger_.log(logging::Level::Warning,
                "InitData(): case 'IgnoreIndexBounds == false'. Should not occur in actual data. This case was never "
                "handled well.");

  const auto time = required(polynomials_->GetTimePolynomial(), "time polynomial");
  const double lo = time->GetArgRangeMin();
  const double hi = time->GetArgRangeMax();
  const std::vector<double> timeCoefficients = time->GetCoefficients();
  if (timeCoefficients.empty()) OVRA_THROW(std::runtime_error("Gron2 InitData(): unexpected error."));

  // The range search works on squared arguments: for lo = 10 and hi = 100 the middle is 55 and
  // 3025 is passed. Its results are therefore square-rooted before they are compared with lo and
  // hi.
  const double middle = (lo + hi) * 0.5;
  const vigra::Polynomial<double> timePolynomial(
      timeCoefficients.begin(), static_cast<unsigned>(timeCoefficients.size() - 1), kPolynomialEpsilon);
  const auto [r1, r2] = monotonicPolyShiftedSqrtRange(timePolynomial, middle * middle, 0.0);
  // The monotonic stretch around the middle has to reach beyond both ends; ending exactly on one
  // already counts as an extremum inside. This is only logged, and the set is still used.
  if (std::sqrt(r1) >= lo || std::sqrt(r2) <= hi)
    logger_.log(logging::Level::Warning, "Polynomial has local extrema inside boundaries.");

  // Init reports success as 1. Any other result, here or for the mass polynomial below, falls
  // through to the throw at the end.
  if (timeFunction_.Init(math::kPolynomialTangentOutside, {lo, hi}, timeCoefficients) == 1) {
    const auto mass = required(polynomials_->GetMassPolynomial(), "mass polynomial");
    if (massFunction_.Init(math::kPolynomialTangentOutside, {mass->GetArgRangeMin(), mass->GetArgRangeMax()},
                           mass->GetCoefficients()) == 1) {
      // Stays 0 when the global polynomial is the identity, which tells rawToMass that G need not
      // be inverted.
      double deviation = 0;
      if (globalPolynomialEnabled()) {
        // Takes the largest |G(u) - u| over the samples: if that is 0.02, the stored bound becomes
        // 0.08.
        for (double u = 0; u < kDeviationGridEnd; u += kDeviationGridStep)
          deviation = std::max(deviation, std::fabs(massFunction_(u, kEvaluationMode) - u));
        deviation = kDeviationSafety * deviation;
      }
      deviationBound_ = deviation;
      return;
    }
  }
  OVRA_THROW(std::runtime_error("Gron2 InitData(): unexpected error."));
}

// Only the identity 0, 1, 0, 0, ... switches the correction off.
bool CalibrationTransformatorGRON2::globalPolynomialEnabled() const {
  const std::vector<double> c = required(polynomials_->GetGlobalPolynomial(), "global polynomial")->GetCoefficients();
  if (c.size() < 2) OVRA_THROW(std::runtime_error("Bad global-poly coefficients."));
  if (!(c[0] == 0 && c[1] == 1)) return true;
  // Written as a negated equality so that a NaN coefficient counts as a correction as well.
  return std::any_of(c.begin() + 2, c.end(), [](double v) { return !(v == 0); });
}

// Returns a reference to this thread's slot, not a value, so that rawToMass can store the root it
// finds for the next call.
double& CalibrationTransformatorGRON2::startValue() const {
  std::optional<double>& slot = lastRoot_.get();
  if (!slot) slot = defaultStartValue();
  double& start = *slot;
  // A NaN would pass both comparisons, which is why rawToMass stores finite roots only.
  if (start < 0 || start > kLargest) start = defaultStartValue();
  return start;
}

// Takes G of the mass, the square root of its magnitude, then L, and adds T0. With G the identity,
// L(x) = 2x + 1 and T0 = 5, mass 100 gives root 10, L = 21 and a raw value of 26. The absolute
// value keeps the square root real where G is negative.
double CalibrationTransformatorGRON2::massToRaw(double mass) const {
  return timeFunction_(std::sqrt(std::fabs(massFunction_(mass, kEvaluationMode))), kEvaluationMode) + timeOffset_;
}

// Undoes massToRaw step by step. With G the identity, L(x) = 2x + 1 and T0 = 5, a raw value of 26
// gives flight time 21, root 10 and mass 100. Throws if either inversion reports failure.
double CalibrationTransformatorGRON2::rawToMass(double raw) const {
  const double flightTime = raw - timeOffset_;
  // A reference on purpose: assigning to it below updates the thread's stored start.
  double& start = startValue();
  bool ok = false;
  double residual = 0;
  const double root = timeFunction_.Inverse(flightTime, start, 0.0, kLargest, ok, residual);
  if (!ok) OVRA_THROW(std::runtime_error(kUnableToInvert));
  // The next search on this thread starts from this root, unless it is NaN or
  // infinite, as for a NaN or infinite flight time: from there every later
  // search would find NaN.
  start = std::isfinite(root) ? root : defaultStartValue();
  // L was applied to the square root of |G(m)|, so squaring the root gives G(m) and not yet m.
  const double corrected = root * root;
  // In mode 0 the result stays at G(m). massToRaw applies G in every mode, so the two are exact
  // opposites here only where G leaves the mass unchanged.
  if (calibMode_ == 0) return corrected;
  // Without a correction the bracket is empty and the corrected mass is the mass.
  if (deviationBound_ == 0) return corrected;
  // Looks for m near G(m): for a corrected value of 1000 and a bound of 2, between 998 and 1002. A
  // mass that G shifts by more than the bound lies outside this bracket.
  const double mass =
      massFunction_.Inverse(corrected, corrected - deviationBound_, corrected + deviationBound_, ok, residual);
  if (!ok) OVRA_THROW(std::runtime_error(kUnableToInvert));
  return mass;
}

double CalibrationTransformatorGRON2::dIndexToMass(double dindex) const {
  return rawToMass(inner_->DIndexToRaw(dindex));
}

// The index is rounded as if it were fractional: negative ones move up by one.
double CalibrationTransformatorGRON2::indexToMass(int index) const {
  // Index 5 becomes 5.5 and is cut to 5, but -3 becomes -2.5 and is cut to -2.
  return dIndexToMass(truncateToIndex(index + 0.5));
}

int CalibrationTransformatorGRON2::GetTransformatorStrategy() const { return TransformatorStrategy::TOFTOF; }

// Hands out the inner model's constants, so a change made through them concerns the index
// conversion and not L or G.
std::shared_ptr<ICalibrationConstantsFunctional> CalibrationTransformatorGRON2::GetFunctionalConstants() const {
  logger_.log(logging::Level::Warning,
              "GetFunctionalConstants(): the Gron2 transformator has no dedicated functional-constants object.");
  return inner_->GetFunctionalConstants();
}

std::shared_ptr<ICalibrationConstantsPhysical> CalibrationTransformatorGRON2::GetPhysicalConstants() const {
  return inner_->GetPhysicalConstants();
}

void CalibrationTransformatorGRON2::SetMeasurementModeInfo(const std::shared_ptr<IMeasurementModeInfo>&) {
  OVRA_THROW(std::runtime_error("Gron2 transformator does not have measurement modes."));
}

void CalibrationTransformatorGRON2::SetCalibMode(const int& mode) {
  if (mode != 0)
    logger_.log(logging::Level::Warning,
                "Gron2 CalibMode != 0 encountered. Entering possibly inconsistent and untested code paths.");
  // Needs no InitData: rawToMass reads the mode on each call, and the deviation bound does not
  // depend on it.
  calibMode_ = mode;
}

// The grid and the polynomial set decide; the calibration mode, the offset and
// the inner functional constants do not.
bool CalibrationTransformatorGRON2::Equals(const ICalibrationTransformator& other) const {
  const auto* gron = dynamic_cast<const ICalibrationTransformatorGRON*>(&other);
  if (gron == nullptr) return false;
  const auto physical = inner_->GetPhysicalConstants();
  // Without physical constants the answer is false, even when a transformator is compared with
  // itself.
  if (!physical || !physical->Equals(gron->GetPhysicalConstants())) return false;
  return polynomials_->Equals(gron->GetPolynomial());
}

void CalibrationTransformatorGRON2::MassToRaw(std::vector<double>& values) const {
  Functors::BatchTransformation(Functors::MassRawTransformFunctor<CalibrationTransformatorGRON2>{*this}, values);
}

void CalibrationTransformatorGRON2::MassToRaw(const std::vector<double>& src, std::vector<double>& dst) const {
  Functors::BatchTransformation(Functors::MassRawTransformFunctor<CalibrationTransformatorGRON2>{*this}, src, dst);
}

void CalibrationTransformatorGRON2::RawToMass(std::vector<double>& values) const {
  Functors::BatchTransformation(Functors::RawMassTransformFunctor<CalibrationTransformatorGRON2>{*this}, values);
}

void CalibrationTransformatorGRON2::RawToMass(const std::vector<double>& src, std::vector<double>& dst) const {
  Functors::BatchTransformation(Functors::RawMassTransformFunctor<CalibrationTransformatorGRON2>{*this}, src, dst);
}

bool CalibrationTransformatorGRON2::RawToMass(double raw, double& mass) const {
  mass = rawToMass(raw);
  return true;
}

// The inner model turns the raw values into integers here, whereas the single form below takes the
// fractional index and applies integerIndex to it.
void CalibrationTransformatorGRON2::MassToIndex(const std::vector<double>& src, std::vector<int>& dst) const {
  std::vector<double> raw;
  MassToRaw(src, raw);
  inner_->RawToIndex(raw, dst);
}

int CalibrationTransformatorGRON2::MassToIndex(double mass) const { return integerIndex(MassToDIndex(mass)); }

// Both steps work in place, so between them the vector holds raw values; swapping them would feed
// masses to the inner model.
void CalibrationTransformatorGRON2::MassToDIndex(std::vector<double>& values) const {
  MassToRaw(values);
  inner_->RawToDIndex(values);
}

void CalibrationTransformatorGRON2::MassToDIndex(const std::vector<double>& src, std::vector<double>& dst) const {
  // The intermediate raw values get a vector of their own, which leaves src untouched.
  std::vector<double> raw;
  MassToRaw(src, raw);
  inner_->RawToDIndex(raw, dst);
}

double CalibrationTransformatorGRON2::MassToDIndex(double mass) const { return inner_->RawToDIndex(massToRaw(mass)); }

void CalibrationTransformatorGRON2::DIndexToMass(std::vector<double>& values) const {
  inner_->DIndexToRaw(values);
  RawToMass(values);
}

void CalibrationTransformatorGRON2::DIndexToMass(const std::vector<double>& src, std::vector<double>& dst) const {
  std::vector<double> raw;
  inner_->DIndexToRaw(src, raw);
  RawToMass(raw, dst);
}

void CalibrationTransformatorGRON2::IndexToMass(int first, int last, std::vector<double>& dst) const {
  Functors::RangeTransformation(Functors::IndexMassTransformFunctor<CalibrationTransformatorGRON2>{*this}, first, last,
                                dst);
}

// The integers go straight to the inner model, without the half-step rounding of indexToMass, so
// negative indices can give other masses than the single form.
void CalibrationTransformatorGRON2::IndexToMass(const std::vector<int>& src, std::vector<double>& dst) const {
  std::vector<double> raw;
  inner_->IndexToRaw(src, raw);
  RawToMass(raw, dst);
}

double CalibrationTransformatorGRON2::IndexWidthToMass(double mass, double indexWidth) const {
  return indexWidthToMass(*this, mass, indexWidth);
}

double CalibrationTransformatorGRON2::MassWidthToIndex(double mass, double massWidth) const {
  return massWidthToIndex(*this, mass, massWidth);
}

void CalibrationTransformatorGRON2::IndexToRaw(const std::vector<int>& src, std::vector<double>& dst) const {
  inner_->IndexToRaw(src, dst);
}

void CalibrationTransformatorGRON2::DIndexToRaw(const std::vector<double>& src, std::vector<double>& dst) const {
  inner_->DIndexToRaw(src, dst);
}

void CalibrationTransformatorGRON2::RawToIndex(const std::vector<double>& src, std::vector<int>& dst) const {
  inner_->RawToIndex(src, dst);
}

void CalibrationTransformatorGRON2::RawToDIndex(const std::vector<double>& src, std::vector<double>& dst) const {
  inner_->RawToDIndex(src, dst);
}

// The mass is only checked and does not shape the result: 500 and 0 both give zero to infinity. An
// enabled global polynomial or a negative mass throws.
std::pair<double, double> CalibrationTransformatorGRON2::monotonicMassRange(double mass) const {
  if (globalPolynomialEnabled())
    OVRA_THROW(std::runtime_error("Gron2: monotonicMassRange() available only for disabled global polynomial."));
  if (mass < 0) OVRA_THROW(std::runtime_error("m0 argument out of expected range."));
  return {0.0, std::numeric_limits<double>::infinity()};
}

// The acceptable error has no influence, so the same exceptions apply as for monotonicMassRange.
std::pair<double, double> CalibrationTransformatorGRON2::usableMassRange(double massInside, double) const {
  return monotonicMassRange(massInside);
}

std::string CalibrationTransformatorGRON2::ToString() const {
  auto text = ovra::text::classicOutput();
  text << "CalibrationTransformatorGRON2[ " << GetConstantsTag() << '\n';
  text << '\t' << inner_->ToString() << '\n';
  if (polynomials_) text << polynomials_->ToString();
  text << "]" << '\n';
  return text.str();
}

void CalibrationTransformatorGRON2::SerializeToBlob(std::vector<unsigned char>& blob) const {
  writeGron2CalibBlob(*this, blob);
}

std::uint16_t CalibrationTransformatorGRON2::GetCalibrationTypeWord() const { return kGron2TypeWord; }

void CalibrationTransformatorGRON2::SerializeToString(std::string& out) const {
  SerializeTransformatorTemplate(*this, out);
}

// Appends the data block to out, with the whole sequence of tag, inner model, polynomials and
// parameters written twice in a row. The order of the fields is the format, so a field added or
// moved here changes what a reader has to expect.
void CalibrationTransformatorGRON2::SerializeDataToString(std::string& out) const {
  // Checked before any text is produced, since the inner model's constants are part of each copy.
  if (dynamic_cast<const ICalibrationSerializationTransformators*>(inner_.get()) == nullptr)
    OVRA_THROW(std::invalid_argument("CalibrationTransformatorGRON2::DumpData: the transformator is not serializable"));
  const ICalibrationPolynomialGRON2& set = *polynomials_;
  std::ostringstream os = ovra::text::classicOutput();
  constexpr int kCopies = 2;
  for (int copy = 0; copy < kCopies; ++copy) {
    os << kConstantsTag << ' ';
    SerializePraefixAndConstants(*inner_, os);
    // Set after the inner model's part, so the numbers below get 18 digits whatever precision that
    // part left on the stream.
    os.precision(kSerializationDigits);
    const auto list = set.GetPolynomialList();
    // The count precedes the list, so a reader knows how many polynomials follow before the global
    // one.
    os << static_cast<unsigned>(list.size()) << ' ';
    for (const auto& polynomial : list) SerializeCalibPolynomial(*required(polynomial, "listed polynomial"), os);
    SerializeCalibPolynomial(*required(set.GetGlobalPolynomial(), "global polynomial"), os);
    SerializeVector(set.GetValueVector(), os);
    os << set.GetIntParameter() << ' ' << calibMode_ << ' ' << set.GetSecondTimeOffset() << ' ' << set.GetTimeOffset()
       << ' ' << set.GetParameter() << ' ';
    SerializeCalibPolynomial(*required(set.GetTimePolynomial(), "time polynomial"), os);
    SerializeCalibPolynomial(*required(set.GetMassPolynomial(), "mass polynomial"), os);
    os << set.GetArgRangeMin() << ' ' << set.GetArgRangeMax() << ' ';
    // The calibration mode closes each copy although it already stands after the integer
    // parameter; both places belong to the format.
    os << (set.GetIgnoreIndexBounds() ? 1 : 0) << ' ' << kGronTrailerValue << ' ' << kGronTrailerValue << ' '
       << calibMode_ << ' ';
  }
  // Appended only once everything is written, so an exception above leaves out unchanged.
  out += os.str();
}

}  // namespace ovra::calibration::Transformation

namespace ovra::calibration {

// A transformator that is not a GRON model throws std::bad_cast from the reference cast; a GRON
// model whose set is of another kind gives a null pointer.
std::shared_ptr<ICalibrationPolynomial> tofTofPolynomial(const ICalibrationTransformator& transformator) {
  const auto& gron = dynamic_cast<const ICalibrationTransformatorGRON&>(transformator);
  return std::dynamic_pointer_cast<ICalibrationPolynomialGRON2>(gron.GetPolynomial());
}

std::unique_ptr<ICalibrationTransformator> makeTofTofTransformator(std::shared_ptr<ICalibrationPolynomial> polynomial,
                                                                   std::unique_ptr<ICalibrationTransformator> inner) {
  // The cast gives null both for a null argument and for a polynomial of another type, so one
  // check covers both.
  auto set = std::dynamic_pointer_cast<ICalibrationPolynomialGRON2>(polynomial);
  if (!set)
    OVRA_THROW(
        std::invalid_argument("A TOF/TOF transformator needs a polynomial set of type ICalibrationPolynomialGRON2."));
  return std::make_unique<Transformation::CalibrationTransformatorGRON2>(std::move(set), std::move(inner));
}

}  // namespace ovra::calibration
