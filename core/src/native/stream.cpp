#include "stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "veltano/engine.h"

namespace veltano {
namespace {

// Render pieces short enough that at most one step starts in each (the shortest step is 450
// frames), so one set of step event fields per piece suffices.
constexpr size_t kPieceFrames = 128;
// One-pole smoothing of the gain: about 3 ms at 48 kHz.
constexpr float kGainStep = 0.00692f;
constexpr float kGainSnap = 1e-6f;

}  // namespace

Stream::Stream(std::vector<Song> setlist, uint64_t limit)
    : songs_(std::move(setlist)),
      limit_frames_(limit),
      volume_(songs_[0].level),
      transport_(songs_[0].transport),
      applied_gain_(songs_[0].level) {}

std::span<float, kBankSamples> Stream::bank_to_load() {
  // Every sample is written by the caller before the first render.
  own_bank_ = std::make_unique_for_overwrite<float[]>(kBankSamples);
  bank_ = own_bank_.get();
  return std::span<float, kBankSamples>(own_bank_.get(), kBankSamples);
}

void Stream::offer_change(const Song& song) {
  volume_.store(song.level, std::memory_order_relaxed);
  changes_.offer_on_control(song);
}

void Stream::request_jump(uint64_t index) {
  jump_.store(index, std::memory_order_release);
}

void Stream::set_volume(float level) {
  volume_.store(level, std::memory_order_relaxed);
}

size_t Stream::drain(double* out, size_t max) {
  out[VELTANO_DRAIN_DROPPED] =
      max == 0 ? 0.0 : static_cast<double>(events_.take_dropped_on_control());
  // Read before the events: render publishes its events before it marks the stream done, so a
  // stream seen done here hands out its end event now (unless `max` cuts the queue short).
  const bool ended = done_.load(std::memory_order_acquire);
  size_t n = 0;
  Event event;
  while (n < max && events_.take_on_control(event)) {
    double* row = out + VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * n;
    row[VELTANO_FIELD_KIND] = event.kind;
    row[VELTANO_FIELD_TIME] = static_cast<double>(event.time) / 48000;
    row[VELTANO_FIELD_BAR] = event.bar;
    row[VELTANO_FIELD_BEAT] = event.beat;
    row[VELTANO_FIELD_SPAN] = event.span / 48000;
    row[VELTANO_FIELD_BPM] = event.bpm10 / 10.0;
    ++n;
  }
  // Read after the events: render publishes its clock before its events, so the clock read here
  // is at or past every event handed out.
  out[VELTANO_DRAIN_CLOCK] =
      static_cast<double>(published_clock_.load(std::memory_order_acquire)) / 48000;
  out[VELTANO_DRAIN_DONE] = ended ? 1.0 : 0.0;
  out[VELTANO_DRAIN_COUNT] = static_cast<double>(n);
  return n;
}

void Stream::switch_to(uint64_t index, bool continuing) {
  const double phase = continuing ? transport_.boundary_phase() : 0;
  transport_ = songs_[index].transport;
  transport_.begin_at(phase);
  current_ = index;
  applied_gain_ = songs_[index].level;
  events_.push_on_audio(
      {.time = clock_, .kind = VELTANO_EVENT_SONG, .bar = static_cast<int32_t>(index)});
}

void Stream::apply_gain(float* out, size_t n, float target) {
  if (applied_gain_ == target) {
    for (size_t j = 0; j < n; ++j) out[j] *= target;
    return;
  }
  for (size_t j = 0; j < n; ++j) {
    applied_gain_ += (target - applied_gain_) * kGainStep;
    if (std::fabs(target - applied_gain_) < kGainSnap) applied_gain_ = target;
    out[j] *= applied_gain_;
  }
}

void Stream::render(float* out, size_t n) {
  if (finished_) {
    std::memset(out, 0, n * sizeof(float));
    return;
  }
  if (const Song* change = changes_.take_on_audio()) transport_.load_song(change->transport);
  const uint64_t requested = jump_.exchange(kNoJump, std::memory_order_acq_rel);
  if (requested < songs_.size()) switch_to(requested, false);

  size_t pos = 0;
  while (pos < n) {
    const float target =
        songs_.size() == 1 ? volume_.load(std::memory_order_relaxed) : songs_[current_].level;
    const size_t k =
        static_cast<size_t>(std::min<uint64_t>({n - pos, end_frame_ - clock_, kPieceFrames}));
    const uint64_t before = transport_.frames;
    transport_.render(out + pos, k, bank_);
    const size_t rendered = static_cast<size_t>(transport_.frames - before);

    if (transport_.event_offset >= 0) {
      const uint64_t t = clock_ + static_cast<uint64_t>(transport_.event_offset);
      if (end_frame_ == kUnset && limit_frames_ != 0 && transport_.event_bar >= 0) {
        end_frame_ = t + limit_frames_;  // the time limit counts from bar 0
      }
      events_.push_on_audio({.time = t,
                             .span = transport_.span,
                             .kind = VELTANO_EVENT_STEP,
                             .bar = transport_.event_bar,
                             .beat = static_cast<uint32_t>(transport_.event_beat),
                             .bpm10 = transport_.event_bpm});
    }
    apply_gain(out + pos, rendered, target);
    clock_ += rendered;

    if (transport_.ended() || clock_ >= end_frame_) {
      if (current_ + 1 < songs_.size() && clock_ < end_frame_) {
        switch_to(current_ + 1, true);
      } else {
        std::memset(out + pos + rendered, 0, (n - pos - rendered) * sizeof(float));
        finished_ = true;
        events_.push_on_audio({.time = clock_, .kind = VELTANO_EVENT_END});
        break;
      }
    }
    pos += rendered;
  }
  published_clock_.store(clock_, std::memory_order_release);
  // Events first: a drain that sees the stream done must also see its end event.
  events_.publish_on_audio();
  if (finished_) done_.store(true, std::memory_order_release);
}

}  // namespace veltano
