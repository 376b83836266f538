#include "midi/clock.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltano::midi {
namespace {

constexpr double kMinTempo = 10;
constexpr double kMaxTempo = 400;
constexpr double kPulsesPerBeat = 24;
// Reported steps closer than this to where the last one ended continue the train.
constexpr double kContinuation = 30;
constexpr double kCorrectionShare = 0.125;
constexpr double kMaxCorrection = 0.5;
constexpr double kAhead = 60000;
constexpr double kSingleInterval = 25;
constexpr double kShortestInterval = 6.25;  // 400 bpm
constexpr double kLongestInterval = 250;    // 10 bpm

constexpr std::array<std::uint8_t, 1> kClockMessage{kClock};
constexpr std::array<std::uint8_t, 1> kStartMessage{kStart};
constexpr std::array<std::uint8_t, 1> kStopMessage{kStop};

}  // namespace

std::optional<std::uint32_t> pack(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 3) return std::nullopt;
  const std::uint8_t status = bytes[0];
  const std::uint8_t kind = status & 0xF0;
  std::size_t length = 0;
  if (kind == 0x90 || kind == 0xB0) length = 3;
  else if (kind == 0xC0) length = 2;
  else if (status == kClock || status == kStart || status == kStop) length = 1;
  if (length == 0 || bytes.size() != length) return std::nullopt;
  std::uint32_t word = std::uint32_t(status) << 16;
  for (std::size_t i = 1; i < length; ++i) {
    if (bytes[i] >= 0x80) return std::nullopt;
    word |= std::uint32_t(bytes[i]) << (i == 1 ? 8 : 0);
  }
  return word;
}

bool PulsePlan::beat(double time, double span, double tempo) {
  if (!std::isfinite(span) || span <= 0 || !std::isfinite(time)) return false;
  if (!(tempo >= kMinTempo && tempo <= kMaxTempo)) return false;
  // The step's length in pulses, to the nearest half pulse.
  const double pulses = std::round(tempo * span * kPulsesPerBeat * 2 / 60) * 0.5;
  if (pulses < 0.5 || pulses > double(kCapacity)) return false;
  if (anchored_ && std::abs(time - expected_) < kContinuation) {
    // Small timing noise moves the train by at most half a millisecond per step.
    time = expected_ + std::clamp((time - expected_) * kCorrectionShare, -kMaxCorrection, kMaxCorrection);
  } else {
    std::erase_if(queue_, [time](const Pulse& pulse) { return pulse.time >= time; });
  }
  const auto n = std::size_t(std::max(0.0, std::ceil(pulses - carry_)));
  if (queue_.size() + n > kCapacity) return false;
  const double interval = span * 1000 / pulses;
  for (std::size_t i = 0; i < n; ++i) queue_.push_back({time + interval * (double(i) + carry_), interval});
  carry_ += double(n) - pulses;
  anchored_ = true;
  expected_ = time + span * 1000;
  return true;
}

bool PulsePlan::enqueue(double now, std::span<const double> times) {
  if (times.empty() || times.size() > kBatch || queue_.size() + times.size() > kCapacity) return false;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double time = times[i];
    if (!std::isfinite(time) || time < 0 || time > now + kAhead) return false;
    if (i > 0 && time < times[i - 1]) return false;
  }
  const double interval = times.size() == 1
                              ? kSingleInterval
                              : std::clamp(times[1] - times[0], kShortestInterval, kLongestInterval);
  for (const double time : times) {
    if (now > time + interval) continue;
    if (!queue_.empty() && time <= queue_.back().time) continue;
    queue_.push_back({time, interval});
  }
  return true;
}

std::optional<Pulse> PulsePlan::take_due(double now) {
  std::optional<Pulse> last;
  while (!queue_.empty() && queue_.front().time <= now) {
    last = queue_.front();
    queue_.pop_front();
  }
  return last;
}

void PulsePlan::clear() {
  queue_.clear();
  anchored_ = false;
  carry_ = 0;
}

ClockOutput::ClockOutput(std::unique_ptr<platform::MidiOutputPort> port) : port_(std::move(port)) {}

ClockOutput::~ClockOutput() {
  try {
    stop();
  } catch (const platform::MidiPortError&) {
    // The port is closed next either way.
  }
}

void ClockOutput::start(std::uint32_t driver) {
  if (started_) return;
  port_->send(kStartMessage);
  started_ = true;
  driver_ = driver;
  ++counters_.starts;
}

void ClockOutput::stop() {
  clear();
  if (!started_) return;
  started_ = false;
  port_->send(kStopMessage);
  ++counters_.stops;
}

void ClockOutput::clear() {
  plan_.clear();
  sent_any_ = false;
}

bool ClockOutput::serve(double now) {
  // Late pulses are dropped rather than sent in a burst.
  const std::optional<Pulse> due = plan_.take_due(now);
  if (!due) return true;
  if (now - due->time >= due->interval) return true;
  if (sent_any_ && now - last_sent_ < due->interval / 2) return true;
  sent_any_ = true;
  last_sent_ = now;
  try {
    port_->send(kClockMessage);
  } catch (const platform::MidiPortError&) {
    return false;
  }
  ++counters_.clocks;
  return true;
}

}  // namespace veltano::midi
