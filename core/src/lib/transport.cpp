#include "transport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "conversions.h"

namespace veltano {
namespace {

constexpr uint64_t kCountInSlot = 0;
constexpr uint64_t kPolySlot = 28;
constexpr double kAccentGain = 0.96;
constexpr double kNormalGain = 0.55;
constexpr double kSubdivisionGain = 0.27;
constexpr double kCountInDownbeatGain = 0.88;
constexpr double kCountInGain = 0.5;
constexpr double kPolyGain = 0.48;

// The accent sound is two variants up within the family: I becomes III, IV becomes I. The own
// click (the last slot) has no family and accents as itself; the formula would read past the bank.
uint64_t accent_variant(uint64_t sound) {
  if (sound >= kBuiltInSounds) return sound;
  return 5 * (sound / 5) + (sound + 2) % 5;
}

void silence(float* out, size_t from, size_t n) {
  if (from < n) std::memset(out + from, 0, (n - from) * sizeof(float));
}

}  // namespace

double Transport::step_frames_at(uint32_t bpm10) const {
  return rate * 600 * pattern.unit_factor / bpm10;
}

// Frames from the step's start to a position measured in steps, across the step's tempo points.
// Positions past the last point continue at the tempo in force there.
double Transport::frames_into_step(double position) const {
  double step = beat_frames;
  double from = 0;
  double frames_so_far = 0;
  for (size_t b = 0; b < bend_count; ++b) {
    const double at = bends[b].fraction / 1e9;
    if (position <= at) break;
    frames_so_far += step * (at - from);
    step = step_frames_at(bends[b].bpm10);
    from = at;
  }
  return frames_so_far + (position - from) * step;
}

double Transport::poly_time() const {
  if (pattern.poly_a == 0) return std::numeric_limits<double>::infinity();
  const double b = pattern.poly_b;
  const double position =
      b * poly_count / pattern.poly_a - static_cast<double>(beats % pattern.poly_b);
  return beat_start + frames_into_step(position);
}

double Transport::boundary_phase() const {
  return clamp_to(next_tick - static_cast<double>(frames), -0.5, 0.5);
}

void Transport::load_song(const Transport& song) {
  source = song.source;
  map = song.map;
  map_count = song.map_count;
  trainer = song.trainer;
  reload = true;
}

void Transport::start_voice(uint64_t slot, double gain) {
  if (voice_count >= kMaxVoices || !(gain > 0)) return;
  voices[voice_count++] =
      Voice{static_cast<uint32_t>(slot * kSlotSamples), static_cast<float>(gain)};
}

void Transport::apply_map(bool reloaded) {
  const int64_t now = bar;
  for (size_t r = 0; r < map_count; ++r) {
    const MapRow& row = map[r];
    const int64_t row_bar = row.bar;
    if (!row.is_tempo_point()) {
      if ((reloaded && row_bar <= now) || (row_bar == now && beat == 0)) {
        pattern.bpm10 = row.bpm10;
        pattern.steps_per_bar = row.beats;
        pattern.unit_factor = 4.0 / row.den_or_whole;
        auto& main = pattern.steps[0];
        main[0] = kAccent;
        for (uint32_t k = 1; k < row.beats; ++k) {
          main[k] = (row.mask_or_fraction >> k) & 1 ? kAccent : kNormal;
        }
      }
    } else if (row_bar == now && row.mask_or_fraction != 0 && row.den_or_whole == beat) {
      bends[bend_count++] = Bend{row.mask_or_fraction, row.bpm10};
    } else if ((reloaded && row_bar < now) || (row_bar == now && row.den_or_whole <= beat)) {
      pattern.bpm10 = row.bpm10;
    }
  }
}

// A bar's tempo points are applied again at the next downbeat: a point inside the bar's last step
// only bent that step, and the bar's last point is the tempo the next bar starts from, as a reload
// would find it. Runs before the speed trainer, which steps from that tempo.
void Transport::carry_tempo_points() {
  const int64_t previous = int64_t{bar} - 1;
  for (size_t r = 0; r < map_count; ++r) {
    const MapRow& row = map[r];
    if (row.is_tempo_point() && int64_t{row.bar} == previous) pattern.bpm10 = row.bpm10;
  }
}

void Transport::prepare_step(size_t i) {
  const bool reloaded = reload;
  if (reload) {
    pattern = source;
    reload = false;
    if (beats == 0) {
      bar = -static_cast<int32_t>(pattern.count);
      rng = pattern.seed == 0 ? 1 : pattern.seed;
    }
    if (map_count == 0 && beat >= pattern.steps_per_bar) {
      beat = 0;
      bar += 1;
    }
  }
  bend_count = 0;
  if (bar >= 0) {
    if (beat == 0 && bar != 0) {
      carry_tempo_points();
      if (bar % trainer.every == 0 && trainer.ramp != 0) {
        const auto t = clamp_to<int64_t>(int64_t{pattern.bpm10} + trainer.ramp, 100, 4000);
        const auto next = static_cast<uint32_t>(t);
        pattern.bpm10 =
            trainer.ramp > 0 ? std::min(next, trainer.limit) : std::max(next, trainer.limit);
      }
    }
    apply_map(reloaded);
  }
  beat_frames = step_frames_at(pattern.bpm10);
  event_offset = static_cast<int32_t>(i);
  event_bar = bar;
  event_beat = beat;
  event_bpm = pattern.bpm10;
  span = frames_into_step(1);

  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  if (bar < 0) {
    muted = false;
  } else if (pattern.gap > 0 && (bar + 1) % static_cast<int32_t>(pattern.gap) == 0) {
    muted = true;
  } else {
    muted = rng % 100 < pattern.random;
  }
  poly_count = 0;
}

// Processes one tick (a step start or one of its subdivisions). Returns false when the song has
// reached its end bar; the rest of out is then silent.
bool Transport::tick(float* out, size_t i, size_t n) {
  if (sub >= pattern.div) {
    beat_start = next_tick;
    beats += 1;
    sub = 0;
    beat += 1;
    if (beat >= pattern.steps_per_bar) {
      beat = 0;
      bar += 1;
    }
    if (ended()) {
      silence(out, i, n);
      return false;
    }
  }
  if (sub == 0) prepare_step(i);

  const bool even_div = pattern.div % 2 == 0;
  const double position = even_div && sub % 2 == 1 ? (sub - 1) + 2 * pattern.swing : sub;

  if (!muted) {
    if (bar < 0) {
      if (sub == 0) start_voice(kCountInSlot, beat == 0 ? kCountInDownbeatGain : kCountInGain);
    } else if (sub == 0) {
      for (size_t r = 0; r < kRows; ++r) {
        const uint8_t level = pattern.steps[r][beat];
        if (level == kRest) continue;
        const uint64_t sound = pattern.sounds[r];
        const double gain = pattern.gains[r];
        if (level == kAccent) {
          start_voice(accent_variant(sound), kAccentGain * gain);
        } else {
          start_voice(sound, kNormalGain * gain);
        }
      }
    } else if (pattern.steps[0][beat] != kRest) {
      start_voice(pattern.sounds[0], kSubdivisionGain * pattern.gains[0]);
    }
  }

  if (pattern.poly_a > 0) {
    const double a = pattern.poly_a;
    const double b = pattern.poly_b;
    const double cycle_position =
        static_cast<double>(beats % pattern.poly_b) + position / pattern.div;
    const double index = std::ceil(a * cycle_position / b - 1e-8);
    poly_count = static_cast<uint32_t>(clamp_to(index, 0.0, 4294967295.0));
  }

  const double next = even_div && (sub + 1) % 2 == 1 ? sub + 2 * pattern.swing : sub + 1;
  sub += 1;
  next_tick = beat_start + frames_into_step(next / pattern.div);
  return true;
}

// Adds a group of voices sample by sample, keeping each sample's running sum in a register.
// The sum per sample is taken in the same order as one voice after another would give.
template <size_t kGroup>
void add_voices(float* __restrict out, size_t k, const float* const* samples, const float* gains) {
  for (size_t j = 0; j < k; ++j) {
    float sum = out[j];
    for (size_t g = 0; g < kGroup; ++g) sum += samples[g][j] * gains[g];
    out[j] = sum;
  }
}

void Transport::mix(float* __restrict out, size_t k, const float* __restrict bank) {
  std::memset(out, 0, k * sizeof(float));
  if (voice_count == 0) return;  // silence stays exactly zero through the limiter

  // Every sample sums its voices in the order they started, whatever the segment's bounds: a
  // voice that ends is dropped by closing the gap behind it, never by moving another voice into
  // its place, which would change the order of the sum from where a render call happened to begin.
  // Voices that play the whole segment are mixed four at a time; one that ends inside it is mixed
  // alone, after the ones gathered before it.
  constexpr size_t kGroup = 4;
  const float* samples[kGroup];
  float gains[kGroup];
  size_t gathered = 0;
  auto flush = [&] {
    for (size_t g = 0; g < gathered; ++g) add_voices<1>(out, k, samples + g, gains + g);
    gathered = 0;
  };

  size_t kept = 0;
  for (size_t v = 0; v < voice_count; ++v) {
    Voice voice = voices[v];
    const size_t left = kSlotSamples - voice.position % kSlotSamples;
    if (k < left) {
      samples[gathered] = bank + voice.position;
      gains[gathered] = voice.gain;
      if (++gathered == kGroup) {
        add_voices<kGroup>(out, k, samples, gains);
        gathered = 0;
      }
      voice.position += static_cast<uint32_t>(k);
      voices[kept++] = voice;
      continue;
    }
    flush();
    const float* sample = bank + voice.position;
    add_voices<1>(out, left, &sample, &voice.gain);
  }
  flush();
  voice_count = kept;
  for (size_t j = 0; j < k; ++j) out[j] = out[j] / (1 + std::fabs(out[j]));
}

void Transport::render(float* out, size_t n, const float* bank) {
  event_offset = -1;
  size_t i = 0;
  while (i < n) {
    if (ended()) {
      silence(out, i, n);
      return;
    }
    const double now = static_cast<double>(frames);
    if (round_half_away(next_tick) <= now && !tick(out, i, n)) return;

    if (now >= round_half_away(poly_time())) {
      if (bar >= 0 && !muted) start_voice(kPolySlot, kPolyGain);
      poly_count += 1;
    }

    const double until = round_half_away(std::min(next_tick, poly_time()));
    size_t k = until > now ? static_cast<size_t>(until - now) : 1;
    k = std::min(k, n - i);
    mix(out + i, k, bank);
    frames += k;
    i += k;
  }
}

}  // namespace veltano
