// Writes the notes that core/bench/pitch_accuracy scores the tuner's pitch estimate (and
// aubiopitch) on: every semitone from E1 to F♯6, each detuned by a few cents so that no note sits
// on the equal-tempered grid, as four sets — pure tones, harmonic tones with a weak fundamental,
// plucked strings with inharmonic partials, and harmonic tones in white noise — one WAV file per
// set with a second of each note and 0.2 s of silence between them, and their labels.
// Usage: pitch_sets FOLDER. Deterministic: the same files on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "signals.h"
#include "wav_bytes.h"

namespace {

using veltano::testing::Signal;
constexpr double kRate = 48000;
constexpr int kLowest = 28;   // E1
constexpr int kHighest = 90;  // F♯6
constexpr double kNote = 1.0;
constexpr double kGap = 0.2;
constexpr double kTwoPi = 2 * std::numbers::pi;

struct Partial {
  double ratio;  // of the fundamental
  double amplitude;
  double decay;  // per second
};

// Harmonics below 0.45 of the rate: the first at `first`, the others at 1/h.
std::vector<Partial> harmonics(double hz, double first, int count) {
  std::vector<Partial> partials;
  for (int h = 1; h <= count && h * hz < 0.45 * kRate; ++h)
    partials.push_back({static_cast<double>(h), h == 1 ? first : 1.0 / h, 0});
  return partials;
}

// A string's partials stretched by its stiffness (f_h = h·f·√(1 + B·h²)), higher ones dying faster.
std::vector<Partial> plucked(double hz) {
  constexpr double kStiffness = 2e-4;
  std::vector<Partial> partials;
  for (int h = 1; h <= 16; ++h) {
    const double ratio = h * std::sqrt(1 + kStiffness * h * h);
    if (ratio * hz >= 0.45 * kRate) break;
    partials.push_back({ratio, 1.0 / h, 1.5 + 0.6 * h});
  }
  return partials;
}

void add_note(std::vector<float>& out, size_t first, double hz, const std::vector<Partial>& partials,
              double attack) {
  double total = 0;
  for (const Partial& p : partials) total += p.amplitude;
  for (size_t i = 0; i < static_cast<size_t>(kNote * kRate); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double value = 0;
    for (const Partial& p : partials)
      value += p.amplitude * std::exp(-p.decay * t) * std::sin(kTwoPi * p.ratio * hz * t);
    out[first + i] += static_cast<float>(0.5 / total * std::fmin(1.0, t / attack) * value);
  }
}

// White noise `db` below the RMS of what is there, over the whole take.
void add_noise(std::vector<float>& out, double db) {
  double energy = 0;
  for (const float v : out) energy += static_cast<double>(v) * v;
  const double rms = std::sqrt(energy / static_cast<double>(out.size()));
  uint32_t seed = 12345;
  // Uniform noise in [−a, a] has an RMS of a / √3.
  const double amplitude = std::sqrt(3.0) * rms * std::pow(10.0, -db / 20);
  for (float& v : out) {
    seed = 1664525u * seed + 1013904223u;
    v += static_cast<float>(amplitude * (seed / 2147483648.0 - 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pitch_sets FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const char* sets[] = {"pure", "harmonic, weak fundamental", "plucked, inharmonic",
                        "harmonic, noise at 10 dB SNR"};
  const char* files[] = {"pure", "harmonic", "plucked", "noisy"};
  nlohmann::json labels = nlohmann::json::array();
  for (int s = 0; s < 4; ++s) {
    const int count = kHighest - kLowest + 1;
    std::vector<float> take(static_cast<size_t>(count * (kNote + kGap) * kRate));
    nlohmann::json notes = nlohmann::json::array();
    for (int n = kLowest; n <= kHighest; ++n) {
      const double detune = ((n * 37) % 41 - 20) / 100.0;  // −0.2..0.2 semitones
      const double hz = 440 * std::exp2((n + detune - 69) / 12);
      const double start = (n - kLowest) * (kNote + kGap);
      const auto first = static_cast<size_t>(std::llround(start * kRate));
      if (s == 0) add_note(take, first, hz, {{1, 1, 0}}, 0.01);
      if (s == 1) add_note(take, first, hz, harmonics(hz, 0.15, 12), 0.01);
      if (s == 2) add_note(take, first, hz, plucked(hz), 0.002);
      if (s == 3) add_note(take, first, hz, harmonics(hz, 1, 8), 0.01);
      notes.push_back({start, start + kNote, hz, n});
    }
    if (s == 3) add_noise(take, 10);
    Signal signal(kRate, 0);
    signal.samples = std::move(take);
    const std::string path = folder + "/" + files[s] + ".wav";
    std::ofstream(path, std::ios::binary) << veltano::testing::wav_file(signal, 1, {3, 32});
    labels.push_back({{"set", sets[s]}, {"file", path}, {"notes", notes}});
  }
  std::ofstream(folder + "/labels.json") << labels.dump() << "\n";
  return 0;
}
