#include "analysis/attacks.h"

#include <algorithm>
#include <cmath>

#include "analysis/portable_math.h"
#include "analysis/vector_clones.h"

namespace veltano::analysis {
namespace {

constexpr uint64_t kHop = 256;
// Bins 1..299 carry the flux and the mass; the fingerprint pools bins 0..319.
constexpr size_t kFluxBins = 300;
// The window's centre lies five hops before the time just after a candidate's third successor.
constexpr double kCandidateHops = 5;
// The ring is learned from the click's samples 256..1279, the age an attack's report sees.
constexpr size_t kLearnOffset = 256;
// No onset in the first moments after a new configuration.
constexpr double kQuietAfterReset = 0.08;

// ln(1 + 1.8·|X|) of bins 1..299.
VELTANO_VECTOR_CLONES
void log_magnitudes(const Bins& real, const Bins& imag, Bins& logs) {
  for (size_t i = 1; i < kFluxBins; ++i) {
    logs[i] = 1 + 1.8 * std::sqrt(real[i] * real[i] + imag[i] * imag[i]);
  }
  log_at_least_one(std::span(logs).subspan(1, kFluxBins - 1));
}

}  // namespace

Attacks::Attacks(Bank bank, double sample_rate)
    : rate_(sample_rate),
      factor_(std::max(1, static_cast<int>(std::lround(sample_rate / kNativeRate)))),
      hop_(static_cast<double>(kHop) * factor_ / sample_rate) {
  for (size_t id = 0; id < kBuiltInSounds; ++id) learn(bank, id);
  reset(Instrument::kPiano, 0);
}

void Attacks::reset(Instrument instrument, double now) {
  ring_.fill(0);
  for (auto& spectrum : spectra_) spectrum.fill(0);
  rings_.clear();
  count_ = 0;
  partial_ = 0;
  total_ = 0;
  tick_ = 0;
  last_ = now + kQuietAfterReset;
  class_ = attack_class(instrument);
  guitar_peak_ = 0;
  next_peak_ = 0;
  pending_ = false;
  hold_ = false;
}

void Attacks::consume(std::span<const float> block, OnsetHost& host, double block_time) {
  if (factor_ == 1) {
    // Every sample is its own mean: runs are copied up to the next hop, which never crosses the
    // ring's end (a whole number of hops).
    for (size_t i = 0; i < block.size();) {
      const size_t run = std::min<size_t>(kHop - total_ % kHop, block.size() - i);
      std::copy_n(block.begin() + static_cast<ptrdiff_t>(i), run,
                  ring_.begin() + static_cast<ptrdiff_t>(total_ % kFrameSize));
      total_ += run;
      i += run;
      if (total_ % kHop == 0) analyze(block_time + static_cast<double>(i) / rate_, host);
    }
    return;
  }
  for (size_t i = 0; i < block.size(); ++i) {
    partial_ += block[i];
    if (++count_ < factor_) continue;
    ring_[total_ % kFrameSize] = static_cast<float>(partial_ / factor_);
    ++total_;
    count_ = 0;
    partial_ = 0;
    if (total_ % kHop == 0) analyze(block_time + static_cast<double>(i + 1) / rate_, host);
  }
}

void Attacks::learn(Bank bank, size_t id) {
  const auto slot = bank.subspan(id * kSlotSamples, kSlotSamples);
  const auto factor = static_cast<size_t>(factor_);
  for (size_t i = 0; i < kFrameSize; ++i) {
    double sum = 0;
    size_t taken = 0;
    for (size_t j = 0; j < factor; ++j) {
      const size_t raw = (i + kLearnOffset) * factor + j;
      if (raw >= kSlotSamples) break;
      sum += slot[raw];
      ++taken;
    }
    ring_[i] = taken == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(taken));
  }
  spectrum(0);
  signature();
  references_[id] = fingerprint_;
}

std::span<const float, kFingerprintBands> Attacks::prepare(Bank bank) {
  saved_ring_ = ring_;
  learn(bank, kOwnClickReference);
  ring_ = saved_ring_;
  return references_[kOwnClickReference];
}

// Windows the ring from its oldest sample, transforms it and returns the frame's RMS; the guitar
// class measures it without the windowed mean, so a drifting offset is not a note.
double Attacks::spectrum(size_t oldest) {
  double power = 0;
  double weighted = 0;
  const auto windowed = [&](size_t n) {
    const double x = ring_[(oldest + n) % kFrameSize];
    const double w = transform_.window(n);
    const double v = x * w;
    power += v * v;
    weighted += v * w;
    return v;
  };
  for (size_t pair = 0; pair < kBins; ++pair) {
    const double even = windowed(2 * pair);
    transform_.place(pair, even, windowed(2 * pair + 1));
  }
  transform_.run(real_, imag_);
  if (class_.guitar) power = std::max(0.0, power - weighted * weighted / kWindowPower);
  return std::sqrt(power / kWindowPower);
}

void Attacks::analyze(double now, OnsetHost& host) {
  const double level = spectrum(total_ % kFrameSize);
  auto& current = spectra_[current_];
  const auto& older = spectra_[older_];
  double flux = 0;
  double mass = 0;
  log_magnitudes(real_, imag_, current);
  // Against the frame two hops back, widened by a bin each way, so vibrato and drift do not count.
  for (size_t i = 1; i < kFluxBins; ++i) {
    flux += std::max(0.0, current[i] - std::max({older[i - 1], older[i], older[i + 1]}));
    mass += current[i];
  }
  const int64_t t = tick_++;
  rings_.store(t, flux, level, mass);
  const size_t oldest = older_;
  older_ = prev_;
  prev_ = current_;
  current_ = oldest;
  pick(t, now, host);
}

double Attacks::bias() const {
  if (class_.soft) return 0;
  return class_.plucked ? 0.004 : 0.002;
}

double Attacks::refractory() const {
  if (class_.drums) return 0.045;
  return class_.soft || class_.plucked ? 0.075 : 0.082;
}

double Attacks::mass_share() const {
  if (class_.soft) return 0.06;
  return class_.plucked ? 0.11 : 0.16;
}

// Frame k = t − 3 is the candidate: three hops of context after it.
void Attacks::pick(int64_t t, double now, OnsetHost& host) {
  const int64_t k = t - 3;
  const double peak = rings_.flux(k);
  const double onset = now - kCandidateHops * hop_ + bias();

  // A held guitar attack goes out once nothing stronger is rising behind it.
  if (pending_ && onset - message_[1] >= (use_model_ ? 0.019 : 0.040)) {
    bool rising = false;
    for (int64_t i = 1; i <= 3; ++i) {
      rising = rising || rings_.flux(k + i) > 1.25 * message_[4] ||
               rings_.level(k + i) > 1.5 * message_[2];
    }
    if (!rising || onset - message_[1] > 0.063) emit(host);
  }

  if (onset - last_ < refractory()) return;

  // An isolated bowed or blown note may rise for over 100 ms without a sharp flux maximum.
  bool gradual = false;
  if (class_.soft) {
    const double sustained = rings_.min_level(k - 3, k + 2);
    if (onset - last_ > 0.25 && sustained > 0.0018 && rings_.level(k) > rings_.level(k - 4)) {
      const double background = rings_.max_level(k - 31, k - 12);
      gradual = background < 0.005 && sustained > 3.3 * background;
    }
  }
  if (!gradual) {
    if (peak < (class_.guitar ? 1.1 : 4)) return;
    if (!rings_.flux_peak(k)) return;
  }

  const double prior = rings_.mean_flux(k - 23, k - 3);
  const double energy = std::max({rings_.level(k), rings_.level(k + 1), rings_.level(k + 2)});
  if (class_.guitar) {
    if (pending_ && (energy < 1.5 * message_[2] || peak < 1.5 * message_[4])) return;
    const bool replacing = pending_;
    if (!guitar_attack(k, onset, energy, peak, prior)) return;
    if (replacing) hold_ = false;
  } else if (!gradual) {
    const double over_prior = (class_.soft || class_.plucked ? 5 : 8) + 1.5 * prior;
    if (energy < 0.003 || peak < over_prior || peak < rings_.mass(k) * mass_share()) return;
  }
  report(onset, energy, prior, peak, rings_.mass(t), host);
}

// A pick may brush a string just before it sounds: the attack is measured against recent plucks
// and clear quiet notes are kept above the local tail. Sets next_peak_ and hold_ on acceptance.
bool Attacks::guitar_attack(int64_t k, double onset, double energy, double peak, double prior) {
  if (energy < 0.0008) return false;
  const double background = rings_.mean_level(k - 14, k - 3);
  const double mass = rings_.mass(k);

  // A quick phrase with ringing strings.
  if (prior > 0.5 && (energy < 3 * background || peak < 6 * prior)) {
    if (energy < 0.003 || peak < 5 + 1.5 * prior || peak < 0.11 * mass) return false;
    next_peak_ = guitar_peak_;
    hold_ = false;
    return true;
  }
  if (peak < 2.5 * prior) return false;

  // A jump of the input's offset with almost no alternating signal after it.
  const double tail = rings_.level(k + 3);
  if (energy < 0.003 && tail < 0.33 * energy && std::fabs(real_[0]) > 512 * tail) return false;

  const bool sharp = energy > 3 * background && peak > 0.35 * mass && peak > 6 * prior;
  if (!sharp && (energy < 0.0027 || peak < 5 + 2 * prior || peak < 0.16 * mass)) return false;

  // Loud passages are forgotten once the player rests for more than 1.1 s.
  const double strength = peak * std::sqrt(energy);
  const double recent = guitar_peak_ * exp_not_positive(-0.8 * std::max(0.0, onset - last_ - 1.1));
  const bool much_quieter = strength < 0.16 * recent;
  if (much_quieter &&
      (energy < 6 * background || peak < 0.48 * mass || peak < 7 * prior || tail < 0.55 * energy)) {
    return false;
  }
  // A sharp but much quieter transient may be a finger brushing a string: held, and replaced
  // if a clearly stronger attack follows.
  next_peak_ = std::max(0.84 * recent, strength);
  hold_ = much_quieter;
  return true;
}

// 80 bands of the newest spectrum as a unit vector: pairs of bins up to bin 79, then six bins
// each, pooled so that a small clock offset or another device still matches a speaker click.
void Attacks::signature() {
  std::array<double, kFingerprintBands> bands{};
  double total = 0;
  for (size_t b = 0; b < kFingerprintBands; ++b) {
    const size_t first = b < 40 ? 2 * b : 80 + 6 * (b - 40);
    const size_t width = b < 40 ? 2 : 6;
    double power = 0;
    for (size_t i = first; i < first + width; ++i)
      power += real_[i] * real_[i] + imag_[i] * imag_[i];
    bands[b] = std::sqrt(power);
    total += power;
  }
  const double norm = std::sqrt(total + 1e-18);
  for (size_t b = 0; b < kFingerprintBands; ++b) {
    fingerprint_[b] = static_cast<float>(bands[b] / norm);
  }
}

void Attacks::report(double onset, double energy, double prior, double peak, double mass,
                     OnsetHost& host) {
  signature();
  message_[0] = kOnsetKind;
  message_[kOnsetTime] = onset;
  message_[kOnsetEnergy] = energy;
  message_[kOnsetPriorFlux] = prior;
  message_[kOnsetPeakFlux] = peak;
  message_[kOnsetMass] = mass;
  message_[kOnsetTicket] = host.ticket();
  for (size_t id = 0; id < kReferences; ++id) {
    double similarity = 0;
    for (size_t b = 0; b < kFingerprintBands; ++b) {
      similarity += static_cast<double>(fingerprint_[b]) * references_[id][b];
    }
    message_[kOnsetSimilarity + id] = similarity;
  }
  if (hold_) {
    pending_ = true;
  } else {
    emit(host);
  }
}

void Attacks::emit(OnsetHost& host) {
  pending_ = false;
  last_ = message_[1];
  if (class_.guitar) guitar_peak_ = next_peak_;
  host.post(message_);
}

}  // namespace veltano::analysis
