// The microphone's onset analysis in the web module: the audio-thread processor copies each input
// block into `listen_input`, calls `listen_consume` and posts the onset messages it finds at
// `listen_onsets`. Nothing here allocates; the analyser lives in static memory.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "analysis/attacks.h"
#include "wasm/module_bank.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using veltano::analysis::Attacks;
using veltano::analysis::OnsetMessage;

constexpr size_t kMaxBlock = 2048;
// A block of at most 2048 samples spans at most eight hops, each posting at most a held attack
// and a new one.
constexpr size_t kMaxOnsets = 16;

class Outbox final : public veltano::analysis::OnsetHost {
 public:
  double ticket() const override { return ticket_; }
  void post(const OnsetMessage& message) override {
    if (count_ < messages_.size()) messages_[count_++] = message;
  }
  void set_ticket(double ticket) { ticket_ = ticket; }
  void clear() { count_ = 0; }
  size_t count() const { return count_; }
  double* data() { return messages_.front().data(); }

 private:
  std::array<OnsetMessage, kMaxOnsets> messages_{};
  size_t count_ = 0;
  double ticket_ = 0;
};

std::optional<Attacks> attacks;
Outbox outbox;
std::array<float, kMaxBlock> input;

}  // namespace

// Builds the analyser for `rate` from the bank, whose slots 0–49 must hold the clicks at that rate.
EXPORT(listen_open) void listen_open(double rate) {
  const double clamped =
      std::isfinite(rate) ? std::fmin(std::fmax(rate, 16000.0), 192000.0) : 48000.0;
  attacks.emplace(veltano::wasm::module_bank, clamped);
}

// A new listening configuration: instrument by its index in the practice list (others listen
// as for Piano), the ticket its onsets carry, and the audio time now.
EXPORT(listen_reset) void listen_reset(int32_t instrument, double ticket, double now) {
  if (!attacks) return;
  const bool known = instrument >= 0 && instrument < 10;
  attacks->reset(known ? static_cast<veltano::analysis::Instrument>(instrument)
                       : veltano::analysis::Instrument::kPiano,
                 now);
  outbox.set_ticket(ticket);
}

EXPORT(listen_input) float* listen_input() {
  return input.data();
}

// Analyses the first n samples of the input block (at most 2048), whose first sample is at
// block_time seconds; returns how many onset messages of 58 values are at `listen_onsets`.
EXPORT(listen_consume) int32_t listen_consume(int32_t n, double block_time) {
  outbox.clear();
  if (!attacks || n <= 0) return 0;
  const auto frames = static_cast<size_t>(n) < kMaxBlock ? static_cast<size_t>(n) : kMaxBlock;
  attacks->consume(std::span<const float>(input.data(), frames), outbox, block_time);
  return static_cast<int32_t>(outbox.count());
}

EXPORT(listen_onsets) double* listen_onsets() {
  return outbox.data();
}

// The own click's 80 reference values; writing them installs a reference a song carries.
EXPORT(listen_reference) float* listen_reference() {
  return attacks ? attacks->reference(veltano::analysis::kOwnClickReference).data() : nullptr;
}

// Learns the own click in slot 50 of the bank as reference 50 and returns its address.
EXPORT(listen_prepare) float* listen_prepare() {
  if (!attacks) return nullptr;
  attacks->prepare(veltano::wasm::module_bank);
  return listen_reference();
}
