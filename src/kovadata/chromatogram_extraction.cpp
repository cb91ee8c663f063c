#include "kovadata/chromatogram_extraction.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <boost/numeric/conversion/cast.hpp>

#include "foundation/sqlite/sqlite_database.h"
#include "kovadata/chromatogram_frame_slot.h"
#include "kovadata/chromatogram_job_range.h"
#include "kovadata/chromatogram_job_source.h"
#include "kovadata/chromatogram_trace_sink.h"

namespace ovra::io::kova {
namespace {

constexpr const char* kMs1FramesSql = "SELECT Id, Time, NumScans FROM Frames WHERE MsMsType = 0 ORDER BY Time";

struct Ms1FrameRow {
  std::int64_t id;
  double time;
  std::uint32_t scanCount;
};

Ms1FrameRow readRow(const sqlite::SqliteQuery& query) {
  return {query.getInt64Field(0, 0), query.getDoubleField(1, 0),
          boost::numeric_cast<std::uint32_t>(query.getInt64Field(2, 0))};
}

// A job starts once the frame time reaches its start. A NaN start counts as
// reached at once, so that the job does not hold back the jobs after it.
bool startsBy(const KovaChromatogramJob& job, double time) { return !(time < job.time_begin); }

// No frame at `time` or later belongs to the job. A NaN bound, like an end not
// after the start, makes an empty time window.
bool endsBy(const KovaChromatogramJob& job, double time) {
  return !(time < job.time_end) || std::isnan(job.time_begin);
}

using FrameSlots = std::array<ChromatogramFrameSlot, 2>;

// The calling thread's slots, kept between calls so that their buffers keep
// their capacity. A callback that starts an extraction of its own on the same
// thread gets fresh ones instead of the slots in use.
thread_local std::unique_ptr<FrameSlots> threadSlots;

class BorrowedSlots {
 public:
  BorrowedSlots() : slots_(threadSlots ? std::move(threadSlots) : std::make_unique<FrameSlots>()) {}
  ~BorrowedSlots() {
    if (!threadSlots) threadSlots = std::move(slots_);
  }
  BorrowedSlots(const BorrowedSlots&) = delete;
  BorrowedSlots& operator=(const BorrowedSlots&) = delete;

  ChromatogramFrameSlot& operator[](std::size_t i) { return (*slots_)[i]; }

 private:
  std::unique_ptr<FrameSlots> slots_;
};

using Traces = std::vector<std::unique_ptr<ChromatogramTrace>>;

// Calls `take` on every trace that `leaves` selects and keeps the others in
// their order.
template <class Leaves, class Take>
void moveOut(Traces& traces, Leaves leaves, Take take) {
  auto kept = traces.begin();
  for (auto& trace : traces) {
    if (leaves(*trace))
      take(std::move(trace));
    else if (&*kept == &trace)
      ++kept;
    else
      *kept++ = std::move(trace);
  }
  traces.erase(kept, traces.end());
}

class Extraction {
 public:
  Extraction(MoxReader& reader, KovaChromatogramJobGenerator generator, KovaChromatogramTraceSink sink, void* userData)
      : reader_(reader), sink_(sink, userData), jobs_(generator, userData) {}

  // A decoding still under way writes into a slot: it ends before they go.
  ~Extraction() {
    if (decoding_.valid()) decoding_.wait();
  }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  void run();

 private:
  void admit(double time);
  void finishBy(double time);
  void deliverFinishedBy(double time);
  void prepare(ChromatogramFrameSlot& slot, const Ms1FrameRow& row);
  void startDecoding(ChromatogramFrameSlot& slot);
  void takeDecoded();
  void deliver(const ChromatogramTrace& trace) const;

  MoxReader& reader_;
  ChromatogramTraceSink sink_;
  ChromatogramJobSource jobs_;
  Traces inProgress_;
  // No later frame reaches these, but their last frame may not be summed yet.
  Traces finished_;
  // Every MS1 frame so far, in time order: the frame ids of every trace.
  std::vector<std::int64_t> frameIds_;
  BorrowedSlots slots_;
  std::future<void> decoding_;
};

void Extraction::run() {
  auto query = reader_.getDatabase()->execQuery(kMs1FramesSql);
  std::size_t current = 0;
  ChromatogramFrameSlot* previous = nullptr;
  for (; !query.eof(); query.nextRow()) {
    const Ms1FrameRow row = readRow(query);
    admit(row.time);
    finishBy(row.time);
    takeDecoded();
    ChromatogramFrameSlot& slot = slots_[current];
    prepare(slot, row);
    startDecoding(slot);
    if (previous) previous->sum();
    // The callbacks below may use the handle, so nothing decodes meanwhile;
    // a decoding failure is raised where the frame's result is taken.
    if (decoding_.valid()) decoding_.wait();
    if (previous) {
      finishBy(previous->time());
      deliverFinishedBy(previous->time());
    }
    previous = &slot;
    current = 1 - current;
  }
  if (previous) {
    takeDecoded();
    previous->sum();
    finishBy(previous->time());
    deliverFinishedBy(previous->time());
  }
  for (const auto& trace : finished_) deliver(*trace);
  finished_.clear();
  for (const auto& trace : inProgress_) deliver(*trace);
  inProgress_.clear();
  // Jobs that start after the last MS1 frame.
  for (; jobs_.current(); jobs_.advance()) sink_.deliver(jobs_.current()->id, {}, {});
}

void Extraction::admit(double time) {
  for (; jobs_.current() && startsBy(*jobs_.current(), time); jobs_.advance()) {
    auto trace = std::make_unique<ChromatogramTrace>();
    trace->job = *jobs_.current();
    trace->firstFrame = frameIds_.size();
    inProgress_.push_back(std::move(trace));
  }
}

void Extraction::finishBy(double time) {
  moveOut(
      inProgress_, [time](const ChromatogramTrace& trace) { return endsBy(trace.job, time); },
      [this](std::unique_ptr<ChromatogramTrace> trace) { finished_.push_back(std::move(trace)); });
}

void Extraction::deliverFinishedBy(double time) {
  moveOut(
      finished_, [time](const ChromatogramTrace& trace) { return endsBy(trace.job, time); },
      [this](std::unique_ptr<ChromatogramTrace> trace) { deliver(*trace); });
}

// Every job in progress gets a point of this frame, 0 until summed.
void Extraction::prepare(ChromatogramFrameSlot& slot, const Ms1FrameRow& row) {
  slot.start(row.id, row.time);
  frameIds_.push_back(row.id);
  ChromatogramFrameContext context(reader_, row.id, row.scanCount);
  for (const auto& trace : inProgress_) {
    trace->sums.push_back(0);
    auto range = context.rangeOf(trace->job);
    if (!range) continue;
    range->trace = trace.get();
    range->point = trace->sums.size() - 1;
    slot.add(*range);
  }
  slot.seal();
}

void Extraction::startDecoding(ChromatogramFrameSlot& slot) {
  if (!slot.needsScans()) return;
  decoding_ = std::async(std::launch::async, [this, &slot] { slot.decode(reader_); });
}

void Extraction::takeDecoded() {
  if (decoding_.valid()) decoding_.get();
}

void Extraction::deliver(const ChromatogramTrace& trace) const {
  const std::span<const std::int64_t> frameIds(frameIds_.data() + trace.firstFrame, trace.sums.size());
  sink_.deliver(trace.job.id, frameIds, trace.sums);
}

}  // namespace

void extractChromatograms(MoxReader& reader, KovaChromatogramJobGenerator generator, KovaChromatogramTraceSink sink,
                          void* userData) {
  Extraction(reader, generator, sink, userData).run();
}

}  // namespace ovra::io::kova
