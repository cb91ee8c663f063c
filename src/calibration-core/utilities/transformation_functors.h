#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/numeric/conversion/cast.hpp>

#include "calibration-core/utilities/held_results.h"
#include "calibration-core/utilities/parallel_for.h"
#include "foundation/diagnostics/throw.h"

namespace ovra::calibration::Functors {

// Batches of this size or more run as a parallel loop; ranges from their own,
// smaller threshold.
inline constexpr std::size_t kParallelBatchSize = 100;
inline constexpr std::int64_t kParallelRangeSize = 8;

// A transform functor applies one single-value conversion of a transformator.
// T is the concrete class and the conversion its non-virtual inline member, so
// the batch loops run plain arithmetic.
template <class T, class In, class Out, Out (T::*Convert)(In) const>
struct TransformFunctor {
  const T& transformator;
  Out operator()(In value) const { return (transformator.*Convert)(value); }
};

template <class T>
using DIndexMassTransformFunctor = TransformFunctor<T, double, double, &T::dIndexToMass>;
template <class T>
using DIndexRawTransformFunctor = TransformFunctor<T, double, double, &T::dIndexToRaw>;
template <class T>
using IndexMassTransformFunctor = TransformFunctor<T, int, double, &T::indexToMass>;
template <class T>
using IndexRawTransformFunctor = TransformFunctor<T, int, double, &T::indexToRaw>;
template <class T>
using MassDIndexTransformFunctor = TransformFunctor<T, double, double, &T::massToDIndex>;
template <class T>
using MassIndexTransformFunctor = TransformFunctor<T, double, int, &T::massToIndex>;
template <class T>
using MassRawTransformFunctor = TransformFunctor<T, double, double, &T::massToRaw>;
template <class T>
using RawDIndexTransformFunctor = TransformFunctor<T, double, double, &T::rawToDIndex>;
template <class T>
using RawIndexTransformFunctor = TransformFunctor<T, double, int, &T::rawToIndex>;
template <class T>
using RawMassTransformFunctor = TransformFunctor<T, double, double, &T::rawToMass>;

// Converts every element in place. Serial runs let the conversion's own
// exception through; parallel runs report one runtime_error after the loop.
template <class F, class T>
void BatchTransformation(F functor, std::vector<T>& values) {
  const std::size_t n = values.size();
  if (n == 0) return;
  if (!platform::inParallelRegion() && n >= kParallelBatchSize) {
    detail::parallelFor(static_cast<std::int64_t>(n), [&](std::int64_t i) { values[i] = functor(values[i]); });
    return;
  }
  for (T& value : values) value = functor(value);
}

// Whether a batch of n elements runs as a parallel loop: not when nested in
// one, not when short, and not on a team of one.
inline bool batchRunsOnTeam(std::size_t n) {
  return !platform::inParallelRegion() && n >= kParallelBatchSize && platform::teamSize() != 1;
}

// dst holds as many elements as src and may not overlap it. A failed parallel
// run leaves dst partly written.
template <class F, class S, class D>
void BatchTransformation(F functor, std::span<const S> src, std::span<D> dst) {
  const std::size_t n = src.size();
  if (n == 0) return;
  const S* in = src.data();
  D* out = dst.data();
  if (batchRunsOnTeam(n)) {
    const int count = boost::numeric_cast<int>(n);
    detail::parallelFor(count, [functor, in, out](std::int64_t i) { out[i] = functor(in[i]); });
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = functor(in[i]);
}

// As the form above, with the same results and errors, but dst is written only
// once every element converted: a failure leaves it untouched, and it may be
// src itself. The results wait in held results; on the team the blocks are
// copied out in a second pass.
template <class F>
void BatchTransformationInto(F functor, std::span<const double> src, std::span<double> dst) {
  const std::size_t n = src.size();
  if (n == 0) return;
  const double* in = src.data();
  const detail::HeldResults room(n);
  double* held = room.data();
  double* out = dst.data();
  auto commit = [&](std::int64_t begin, std::int64_t end) { std::copy(held + begin, held + end, out + begin); };
  if (batchRunsOnTeam(n)) {
    const int count = boost::numeric_cast<int>(n);
    // Captured by value, so that each worker works on its own copy.
    detail::parallelFor(
        count, [functor, in, held](std::int64_t i) { held[i] = functor(in[i]); }, commit);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) held[i] = functor(in[i]);
  commit(0, static_cast<std::int64_t>(n));
}

// dst is resized to src and filled with the converted elements.
template <class F, class S, class D>
void BatchTransformation(F functor, const std::vector<S>& src, std::vector<D>& dst) {
  dst.resize(src.size());
  BatchTransformation(functor, std::span<const S>(src), std::span<D>(dst));
}

// The values of the indices first to last inclusive.
template <class F, class TDest>
void RangeTransformation(F functor, std::int32_t first, std::int32_t last, TDest& dest) {
  if (last < first)
    OVRA_THROW(std::invalid_argument(
        "Ovra::VYX::Functors::RangeTransformation(TTransformationFunctor transFunctor, std::int32_t first, "
        "std::int32_t last, TDest & dest): invalid transformation: range invalid: last < first with last = " +
        std::to_string(last) + " and first = " + std::to_string(first)));
  // Counted in 64 bits: the full int range has one element more than an int holds.
  const std::int64_t n = std::int64_t{last} - first + 1;
  if (platform::inParallelRegion() || n < kParallelRangeSize) {
    dest.clear();
    dest.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) dest.push_back(functor(static_cast<std::int32_t>(first + i)));
    return;
  }
  dest.resize(static_cast<std::size_t>(n));
  detail::parallelFor(n, [&](std::int64_t i) { dest[i] = functor(static_cast<std::int32_t>(first + i)); });
}

}  // namespace ovra::calibration::Functors
