// Writes the performances that core/bench/listen_accuracy scores veltano-listen (and aubioonset)
// on, with their exact onset labels: per instrument class a few 30-second takes, dry, in rooms and
// under background noise, and the application's own clicks heard through a speaker and a room
// at known delays. Usage: listen_sets FOLDER. Deterministic: the same files on every run.
#include <algorithm>
#include <cmath>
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
constexpr double kTake = 30;
constexpr double kPi = std::numbers::pi;

// A xorshift generator: a given seed yields the same sequence whatever the standard library, which
// the standard distributions do not promise. The state must not be zero, since shifts and XORs
// would keep it there; the + 1 takes care of seed 0.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double uniform() {  // [0, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The upper 53 bits divided by 2^53 fit a double exactly, so the result never rounds up to 1.
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  double between(double low, double high) { return low + (high - low) * uniform(); }
  double noise() { return 2 * uniform() - 1; }

 private:
  uint64_t state_;
};

// One mono performance of 30 seconds, 1,440,000 samples, with its onsets in seconds. add() mixes
// into what is already there, so notes may overlap, and drops whatever falls past the end.
struct Take {
  std::vector<double> samples = std::vector<double>(static_cast<size_t>(kTake * kRate));
  std::vector<double> onsets;
  void add(size_t at, double value) {
    if (at < samples.size()) samples[at] += value;
  }
};

// Rounds to the nearest sample: 0.0297 s is 1425.6 samples and gives 1426. Times must not be
// negative, as the result is unsigned.
size_t frame(double seconds) {
  return static_cast<size_t>(std::llround(seconds * kRate));
}

// Slightly stretched partials, a 2 ms attack and a decay that is faster for higher partials.
void piano_note(Take& take, Random& random, double at, double pitch, double velocity) {
  const double length = 1.8;
  for (size_t i = 0; i < frame(length); ++i) {
    const double t = i / kRate;
    double value = 0;
    for (int h = 1; h <= 8; ++h) {
      // The stretch grows with the partial: the eighth lies at 8 × sqrt(1.0256), about 1.3% sharp.
      const double f = pitch * h * std::sqrt(1 + 0.0004 * h * h);
      if (f > 16000) break;
      // The decay rate runs from 3.3 per second for the first partial to 8.9 for the eighth, so
      // the tone grows duller as it rings.
      value += std::sin(2 * kPi * f * t) * std::exp(-(2.5 + 0.8 * h) * t) / h;
    }
    value += 0.05 * random.noise() * std::exp(-200 * t);  // hammer
    take.add(frame(at) + i, velocity * std::min(1.0, t / 0.002) * value);
  }
}

// Karplus–Strong string: a noise burst filtered round a delay line, ringing on under later notes.
void plucked_note(Take& take, Random& random, double at, double pitch, double velocity) {
  // The delay line holds one period, which sets the pitch: 82 Hz gives 585 samples, the fraction
  // being dropped.
  const auto period = static_cast<size_t>(kRate / pitch);
  std::vector<double> line(period);
  for (double& x : line) x = random.noise();
  const double loss = 0.996;
  for (size_t i = 0, p = 0; i < frame(2.5); ++i, p = (p + 1) % period) {
    const double next = line[(p + 1) % period];
    const double out = line[p];
    // Averaging two neighbours is a gentle low-pass, so high partials die first, and the loss
    // shrinks the string a little on each trip round the line.
    line[p] = loss * 0.5 * (out + next);
    take.add(frame(at) + i, velocity * out);
  }
}

enum class DrumKind { kKick, kSnare, kHat };

void drum_hit(Take& take, Random& random, double at, DrumKind kind, double velocity) {
  double low = 0;
  for (size_t i = 0; i < frame(0.5); ++i) {
    const double t = i / kRate;
    double value = 0;
    switch (kind) {
      case DrumKind::kKick:
        // The phase is the integral of 50 + 100·exp(-30t) Hz, so the pitch drops from 150 Hz
        // towards 50 Hz. Putting the falling frequency straight into sin(2πft) would give a
        // different sweep.
        value =
            std::sin(2 * kPi * (50 * t + 100 * (1 - std::exp(-30 * t)) / 30)) * std::exp(-12 * t);
        break;
      case DrumKind::kSnare:
        value = (0.7 * random.noise() * std::exp(-25 * t) +
                 0.5 * std::sin(2 * kPi * 190 * t) * std::exp(-35 * t));
        break;
      case DrumKind::kHat: {
        const double n = random.noise();
        low += 0.3 * (n - low);  // crude high-pass: noise minus its low part
        value = 0.6 * (n - low) * std::exp(-70 * t);
        break;
      }
    }
    take.add(frame(at) + i, velocity * value);
  }
}

// Bowed or blown: a slow attack, vibrato, a sustained tone that ends before the next note.
void bowed_note(Take& take, Random& random, double at, double pitch, double velocity,
                double length) {
  const double rise = random.between(0.03, 0.12);
  double phase = 0;
  for (size_t i = 0; i < frame(length); ++i) {
    const double t = i / kRate;
    const double f = pitch * (1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3));
    // The phase is summed sample by sample because the vibrato keeps changing the frequency; f
    // times t would swing further and further as t grows.
    phase += 2 * kPi * f / kRate;
    double value = 0;
    for (int h = 1; h <= 10; ++h) value += std::sin(h * phase) * (h % 2 ? 1.0 : 0.6) / h;
    // Rises from zero and falls back to zero over the last 40 ms. The shortest note, 0.3 s, has
    // room for the slowest rise, 0.12 s, and the fall.
    const double envelope = std::min(1.0, t / rise) * std::min(1.0, (length - t) / 0.04);
    take.add(frame(at) + i, velocity * envelope * (value + 0.02 * random.noise()));
  }
}

// A voice: a pulse train through three formant resonators, syllables with soft onsets.
void sung_note(Take& take, Random& random, double at, double pitch, double velocity,
               double length) {
  static constexpr double kFormants[][3] = {
      {730, 1090, 2440}, {270, 2290, 3010}, {570, 840, 2410}, {440, 1020, 2240}};
  // uniform() stays below 1, so the index is 0 to 3. One vowel is chosen for the whole note.
  const auto& formant = kFormants[static_cast<size_t>(random.uniform() * 4)];
  double state[3][2] = {};
  double phase = 0;
  const double rise = random.between(0.02, 0.06);
  for (size_t i = 0; i < frame(length); ++i) {
    const double t = i / kRate;
    phase += pitch * (1 + 0.006 * std::sin(2 * kPi * 5 * t)) / kRate;
    const double pulse = phase >= 1 ? 1.0 : 0.0;
    // The phase counts cycles here. Taking off 1 instead of resetting to 0 keeps the fraction, so
    // the pitch does not drift when a period is not a whole number of samples.
    if (phase >= 1) phase -= 1;
    double value = 0;
    for (int r = 0; r < 3; ++r) {
      const double radius = std::exp(-kPi * 90 / kRate);
      // A two-pole resonator tuned to the formant. The radius, about 0.994, stands for a bandwidth
      // of 90 Hz and must stay below 1 or the output would grow without end.
      const double y = pulse + 2 * radius * std::cos(2 * kPi * formant[r] / kRate) * state[r][0] -
                       radius * radius * state[r][1];
      // The older output is saved first; the other order would lose it.
      state[r][1] = state[r][0];
      state[r][0] = y;
      value += y / (r + 1);
    }
    const double envelope = std::min(1.0, t / rise) * std::min(1.0, (length - t) / 0.05);
    take.add(frame(at) + i, velocity * envelope * value * 0.05);
  }
}

// Plays one class of notes until the take is nearly full. The label is the very time handed to the
// note, so for slow attacks it marks where the rise begins, not where the note becomes loud. Any
// kind not named in the branches is sung.
Take perform(const std::string& kind, uint64_t seed) {
  Random random(seed);
  Take take;
  double at = 0.5;
  // The last note starts before 27.5 s, which leaves room for the longest one, the plucked
  // string's 2.5 s.
  while (at < kTake - 2.5) {
    take.onsets.push_back(at);
    if (kind == "piano") {
      // Spreads pitches evenly by octave, from 110 Hz up to about 1011 Hz.
      piano_note(take, random, at, 110 * std::exp2(random.between(0, 3.2)),
                 random.between(0.05, 0.4));
      at += random.between(0.12, 0.6);
    } else if (kind == "plucked") {
      plucked_note(take, random, at, 82 * std::exp2(random.between(0, 2.5)),
                   random.between(0.1, 0.5));
      at += random.between(0.15, 0.5);
    } else if (kind == "drums") {
      const double pick = random.uniform();
      const DrumKind drum = pick < 0.3   ? DrumKind::kKick
                            : pick < 0.6 ? DrumKind::kSnare
                                         : DrumKind::kHat;
      drum_hit(take, random, at, drum,
               drum == DrumKind::kHat ? random.between(0.05, 0.25) : random.between(0.2, 0.6));
      // Hits fall on a grid of 0.125 s, one to three steps apart, so the gaps are 0.125, 0.25 or
      // 0.375 s.
      at += 0.125 * (1 + static_cast<int>(random.uniform() * 3));
    } else if (kind == "bowed") {
      const double length = random.between(0.3, 0.9);
      bowed_note(take, random, at, 196 * std::exp2(random.between(0, 2)), random.between(0.05, 0.3),
                 length);
      // The next note waits until this one has ended, so these takes have one voice at a time.
      at += length + random.between(0.02, 0.25);
    } else {
      const double length = random.between(0.25, 0.7);
      sung_note(take, random, at, 130 * std::exp2(random.between(0, 1.5)), random.between(0.1, 0.5),
                length);
      at += length + random.between(0.05, 0.3);
    }
  }
  return take;
}

// Schroeder's room: four combs tuned to a reverberation time, two allpasses, mixed with the direct
// sound.
std::vector<double> room(const std::vector<double>& dry, double seconds, double wet) {
  static constexpr double kCombs[] = {0.0297, 0.0371, 0.0411, 0.0437};
  std::vector<double> sum(dry.size());
  for (const double delay : kCombs) {
    const auto d = frame(delay);
    // Each echo loses 60 dB × delay / seconds, which adds up to 60 dB after the reverberation
    // time. With 0.0297 s and 0.4 s the gain is about 0.6, and the roughly 13.5 trips in 0.4 s
    // bring it to 0.001.
    const double gain = std::pow(10.0, -3 * delay / seconds);
    std::vector<double> y(dry.size());
    for (size_t i = 0; i < dry.size(); ++i) {
      y[i] = dry[i] + (i >= d ? gain * y[i - d] : 0);
      sum[i] += y[i] / 4;
    }
  }
  for (const double delay : {0.005, 0.0017}) {
    const auto d = frame(delay);
    std::vector<double> y(dry.size());
    for (size_t i = 0; i < dry.size(); ++i) {
      // An allpass keeps the level of every frequency while spreading the echoes in time. Before
      // the delay has filled there is no past to read, hence the test on i.
      y[i] = -0.7 * sum[i] + (i >= d ? sum[i - d] + 0.7 * y[i - d] : 0);
    }
    sum = y;
  }
  std::vector<double> out(dry.size());
  // The direct sound is neither delayed nor weakened, so the onset labels still hold.
  for (size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + wet * sum[i];
  return out;
}

// The list must not be empty, as the sum is divided by its size.
double rms(const std::vector<double>& x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// Brownian-tinted noise (fans, traffic) at a signal-to-noise ratio in dB.
void add_noise(std::vector<double>& x, double snr, uint64_t seed) {
  Random random(seed);
  // Measured before any noise is mixed in: at 20 dB the noise gets a tenth of the signal's RMS, at
  // 30 dB about 0.032.
  const double level = rms(x) * std::pow(10.0, -snr / 20);
  double low = 0;
  std::vector<double> noise(x.size());
  for (double& n : noise) {
    const double white = random.noise();
    low = 0.98 * low + 0.02 * white;
    n = white + 6 * low;
  }
  // Scaling by the measured RMS of this very noise makes the ratio come out as asked, whatever the
  // filter did to its level.
  const double scale = level / rms(noise);
  for (size_t i = 0; i < x.size(); ++i) x[i] += scale * noise[i];
}

// A two-pole filter: low-pass or high-pass at f, or a resonant peak at f.
void biquad(std::vector<double>& x, double f, double q, const char* kind) {
  // The frequency must lie below half the sampling rate. A larger q makes alpha smaller and the
  // resonance narrower.
  const double w = 2 * kPi * f / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
  if (std::string(kind) == "low") {
    b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
  } else if (std::string(kind) == "high") {
    b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
  } else {  // +8 dB peak
    // The gain at f is a squared: a is about 1.585, and its square 2.51 is 8 dB.
    const double a = std::pow(10.0, 8.0 / 40);
    b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a;
    a0 = 1 + alpha / a, a2 = 1 - alpha / a;
  }
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    // The input is saved into the history before v is overwritten with the output.
    x2 = x1, x1 = v, y2 = y1, y1 = y;
    v = y;
  }
}

void write(const std::string& folder, const std::string& name, const std::vector<double>& samples,
           const nlohmann::json& labels) {
  Signal signal(kRate, 0);
  double peak = 0;
  for (const double v : samples) peak = std::max(peak, std::fabs(v));
  // Only loud takes are scaled down, to a peak of 0.9; quiet ones keep their level. One factor
  // applies to the whole take, so its dynamics stay as they were.
  const double scale = peak > 0.9 ? 0.9 / peak : 1;
  for (const double v : samples) signal.samples.push_back(static_cast<float>(v * scale));
  std::ofstream(folder + "/" + name + ".wav", std::ios::binary)
      << veltano::testing::wav_file(signal, 1, {3, 32});
  std::ofstream(folder + "/" + name + ".json") << labels.dump() << "\n";
}

struct Condition {
  const char* name;
  double reverberation;  // seconds, 0 for none
  double snr;            // dB, 0 for none
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: listen_sets FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Condition conditions[] = {{"dry", 0, 0},
                                  {"room-0.4s", 0.4, 0},
                                  {"room-0.4s+noise-30dB", 0.4, 30},
                                  {"room-0.8s+noise-20dB", 0.8, 20}};
  const std::pair<const char*, const char*> classes[] = {{"piano", "Piano"},
                                                         {"drums", "Drums"},
                                                         {"plucked", "Guitar"},
                                                         {"bowed", "Violin"},
                                                         {"voice", "Voice"}};
  uint64_t seed = 1;
  for (const auto& [kind, instrument] : classes) {
    // The seed goes up with every take, 1 to 15 over the five classes, so no two takes share a
    // performance.
    for (int t = 0; t < 3; ++t, ++seed) {
      const Take take = perform(kind, seed);
      // The same performance goes through all four conditions, so differences in score come from
      // the room and the noise. Noise is added after the room and so is not reverberated itself.
      for (const Condition& c : conditions) {
        auto samples =
            c.reverberation > 0 ? room(take.samples, c.reverberation, 0.35) : take.samples;
        if (c.snr > 0) add_noise(samples, c.snr, seed * 31);
        write(folder, std::string(kind) + "-" + c.name + "-" + std::to_string(t), samples,
              {{"set", std::string(kind) + " " + c.name},
               {"instrument", instrument},
               {"onsets", take.onsets}});
      }
    }
  }

  // Every built-in click, played at the metronome's levels, heard after a known delay through a
  // loudspeaker's band and resonance, a room and the microphone's noise floor.
  const auto bank = veltano::testing::bank_at(kRate);
  struct Path {
    const char* name;
    double low_cut, high_cut, resonance, reverberation;
  };
  for (const Path& path : {Path{"desk-speakers", 120, 9000, 2500, 0.3},
                           Path{"laptop-speaker", 450, 6000, 1800, 0.5}}) {
    Random random(seed++);
    std::vector<double> heard(frame(kTake));
    nlohmann::json clicks = nlohmann::json::array();
    double at = 0.5;
    // Steps of 0.55 s from 0.5 s give 52 clicks before 29 s, enough for all 50 ids, with the first
    // two heard twice.
    for (int n = 0; at < kTake - 1; ++n, at += 0.55) {
      const auto id = static_cast<size_t>(n % 50);
      const double delay = random.between(0.02, 0.15);
      // A random loudness times the metronome's level: every fourth click is accented at 0.96, the
      // others play at 0.55.
      const double gain = random.between(0.05, 0.4) * (n % 4 == 0 ? 0.96 : 0.55);
      for (size_t j = 0; j < veltano::kSlotSamples; ++j) {
        const size_t i = frame(at + delay) + j;
        if (i < heard.size()) heard[i] += gain * bank[id * veltano::kSlotSamples + j];
      }
      // Stores when the click was played, not when it was heard; the sound starts at at + delay.
      clicks.push_back({at, id, delay});
    }
    // Follows the path of the sound: the loudspeaker's band and resonance, then the room, then the
    // noise. Adding the noise earlier would let the filters and the room colour it.
    biquad(heard, path.low_cut, 0.7, "high");
    biquad(heard, path.high_cut, 0.7, "low");
    biquad(heard, path.resonance, 2, "peak");
    heard = room(heard, path.reverberation, 0.3);
    add_noise(heard, 45, seed++);
    write(folder, std::string("echo-") + path.name, heard,
          {{"set", std::string("clicks via ") + path.name},
           {"instrument", "Piano"},
           {"clicks", clicks}});
  }
  return 0;
}
