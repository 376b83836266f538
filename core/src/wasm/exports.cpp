// The web module: one static transport, its sample bank and output buffer in linear memory,
// driven by the audio worklet through these exports. Integers arrive as JavaScript numbers
// converted to i32; words (steps, accent masks, seeds) keep their 32 bits.
#include <array>
#include <cmath>
#include <cstdint>

#include "lib/click_bank.h"
#include "lib/conversions.h"
#include "lib/song_fields.h"
#include "lib/transport.h"
#include "wasm/module_bank.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using veltano::Transport;

constexpr size_t kOutputFrames = 2048;
constexpr double kMinRate = 16000;
constexpr double kMaxRate = 192000;

Transport transport;
auto& bank = veltano::wasm::module_bank;
std::array<float, kOutputFrames> pcm;

double word(int32_t value) { return static_cast<uint32_t>(value); }

void restart(double rate, double phase) {
  transport = Transport{};
  transport.rate = rate;
  transport.begin_at(phase);
}

}  // namespace

EXPORT(reset) void reset(double rate) {
  restart(std::isnan(rate) ? veltano::kNativeRate : veltano::clamp_to(rate, kMinRate, kMaxRate), 0);
}

EXPORT(pattern)
void pattern(int32_t bpm10, int32_t steps, double unit_factor, int32_t div, int32_t swing,
             int32_t count, int32_t poly_a, int32_t poly_b, int32_t gap, int32_t random,
             int32_t seed) {
  const double grid[veltano::kGridValues] = {
      static_cast<double>(bpm10), static_cast<double>(steps), unit_factor,
      static_cast<double>(div),   static_cast<double>(swing), static_cast<double>(count),
      static_cast<double>(poly_a), static_cast<double>(poly_b), static_cast<double>(gap),
      static_cast<double>(random), word(seed)};
  veltano::set_grid(transport.source, grid);
}

// Slot 50, the user's own click, is allowed here.
EXPORT(track) void track(int32_t row, int32_t sound, float gain, int32_t low, int32_t high) {
  if (row < 0 || row >= static_cast<int32_t>(veltano::kRows)) return;
  const auto slot = static_cast<uint64_t>(veltano::clamp_to<int32_t>(sound, 0, 50));
  veltano::set_row(transport.source, static_cast<size_t>(row), slot, gain, word(low), word(high));
}

EXPORT(schedule)
void schedule(int32_t index, int32_t bar, int32_t bpm10, int32_t beats, int32_t den_or_whole,
              int32_t mask_or_fraction) {
  if (index < 0 || index >= static_cast<int32_t>(veltano::kMaxMapRows)) return;
  transport.map[static_cast<size_t>(index)] =
      veltano::map_row(bar, bpm10, beats, den_or_whole, word(mask_or_fraction));
}

EXPORT(arm) void arm(int32_t ramp, int32_t every, int32_t limit, int32_t map_count, int32_t end) {
  transport.trainer = veltano::trainer(ramp, every, limit, end);
  transport.map_count =
      static_cast<uint64_t>(veltano::clamp_to<int32_t>(map_count, 0, veltano::kMaxMapRows));
  transport.reload = true;
}

EXPORT(render) int32_t render(int32_t n) {
  const auto frames = static_cast<size_t>(veltano::clamp_to<int32_t>(n, 0, kOutputFrames));
  const uint64_t before = transport.frames;
  transport.render(pcm.data(), frames, bank.data());
  return static_cast<int32_t>(transport.frames - before);
}

EXPORT(offset) int32_t offset() { return transport.event_offset; }
EXPORT(bar) int32_t bar() { return transport.event_bar; }
EXPORT(beat) int32_t beat() { return static_cast<int32_t>(transport.event_beat); }
EXPORT(bpm) int32_t bpm() { return static_cast<int32_t>(transport.event_bpm); }
EXPORT(span) double span() { return transport.span; }
EXPORT(done) int32_t done() { return transport.ended() ? 1 : 0; }

EXPORT(advance_song) void advance_song() { restart(transport.rate, transport.boundary_phase()); }

// Ensemble correction of at most a millisecond per call.
EXPORT(phase) void phase(double seconds) {
  if (!std::isfinite(seconds) || transport.frames == 0) return;
  const double shift = veltano::clamp_to(seconds, -0.001, 0.001) * transport.rate;
  transport.beat_start += shift;
  transport.next_tick += shift;
}

EXPORT(bank) float* bank_address() { return bank.data(); }
EXPORT(pcm) float* pcm_address() { return pcm.data(); }

// The built-in clicks at a given rate into the bank, by the same synthesis as the native engine.
EXPORT(synthesise) void synthesise(double rate) { veltano::synthesise_bank(bank, rate); }
