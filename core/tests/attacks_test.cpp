// The onset picker on signals made here: refractory intervals by class, the gradual rise of a
// bowed note, the guitar's held brush and offset steps, decimation, and fingerprints that point
// back at the click that produced them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/attacks.h"
#include "signals.h"
#include "veltano/engine.h"

namespace veltano::analysis {
static_assert(veltano::analysis::kOnsetKind == VELTANO_EVENT_ONSET, "onsets share the hosts' event numbering");

namespace {

using testing::bank_at;
using testing::onsets_of;
using testing::Signal;

// Entry 1 of an onset message is its time in seconds.
std::vector<double> times_of(const std::vector<OnsetMessage>& onsets) {
  std::vector<double> times;
  for (const auto& message : onsets) times.push_back(message[1]);
  return times;
}

std::string shown(const std::vector<double>& times) {
  std::string text;
  for (const double t : times) text += std::to_string(t) + " ";
  return text;
}

// Onset times are the centre of a 1024-sample frame plus the class's bias: within a hop of the
// true attack.
constexpr double kWithin = 0.007;

struct Case {
  const char* name;
  Instrument instrument;
  std::function<void(Signal&)> make;
  std::vector<double> expected;  // attack times of the onsets reported, in order
};

// Builds a fresh two-second signal for each case, so no sound carries over. The count is asserted
// before the times are indexed. A wrong count returns from this helper, so later cases in the list
// are not run, though the calling test goes on.
void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Signal signal(48000, 2);
    c.make(signal);
    const auto times = times_of(onsets_of(signal, c.instrument));
    ASSERT_EQ(times.size(), c.expected.size()) << c.name << ": " << shown(times);
    for (size_t i = 0; i < times.size(); ++i) {
      EXPECT_NEAR(times[i], c.expected[i], kWithin) << c.name << " onset " << i;
    }
  }
}

TEST(Attacks, RefractoryIntervalDependsOnTheClass) {
  check_cases({
      {"piano attacks 60 ms apart",
       Instrument::kPiano,
       [](Signal& s) { s.tone(0.5, 220, 0.3, 4, 6, 0.002).tone(0.56, 330, 0.3, 4, 6, 0.002); },
       {0.5}},
      {"drum hits 60 ms apart",
       Instrument::kDrums,
       [](Signal& s) { s.noise(0.5, 0.5, 40, 0.3).noise(0.56, 0.5, 40, 0.3, 99); },
       {0.5, 0.56}},
      {"piano attacks 100 ms apart",
       Instrument::kPiano,
       [](Signal& s) { s.tone(0.5, 220, 0.3, 4, 6, 0.002).tone(0.6, 330, 0.3, 4, 6, 0.002); },
       {0.5, 0.6}},
      // One hop either side of each class's interval (hops are 5.3 ms at 48 kHz).
      {"piano attacks 75 ms apart",
       Instrument::kPiano,
       [](Signal& s) { s.tone(0.5, 220, 0.3, 4, 6, 0.002).tone(0.575, 330, 0.3, 4, 6, 0.002); },
       {0.5}},
      {"piano attacks 90 ms apart",
       Instrument::kPiano,
       [](Signal& s) { s.tone(0.5, 220, 0.3, 4, 6, 0.002).tone(0.59, 330, 0.3, 4, 6, 0.002); },
       {0.5, 0.59}},
      {"drum hits 40 ms apart",
       Instrument::kDrums,
       [](Signal& s) { s.noise(0.5, 0.5, 40, 0.3).noise(0.54, 0.5, 40, 0.3, 99); },
       {0.5}},
      {"drum hits 50 ms apart",
       Instrument::kDrums,
       [](Signal& s) { s.noise(0.5, 0.5, 40, 0.3).noise(0.55, 0.5, 40, 0.3, 99); },
       {0.5, 0.55}},
      {"nothing in the first moments after a reset",
       Instrument::kDrums,
       [](Signal& s) { s.noise(0.1, 0.5, 40, 0.3).noise(0.6, 0.5, 40, 0.3, 99); },
       {0.6}},
  });
}

TEST(Attacks, SlowBowedRiseTakesTheGradualPath) {
  Signal signal(48000, 1.5);
  signal.tone(0.5, 440, 0.02, 0, 5, 0.2);
  // Without a sharp flux maximum the general path finds nothing.
  EXPECT_TRUE(onsets_of(signal, Instrument::kPiano).empty());
  const auto bowed = onsets_of(signal, Instrument::kViolin);
  ASSERT_EQ(bowed.size(), 1u);
  EXPECT_LT(bowed[0][4], 4) << "peak flux below the general path's floor";
  // A gradual rise has no sharp instant to aim at, so the time is held to a 200 ms range and not
  // to kWithin.
  EXPECT_GT(bowed[0][1], 0.5);
  EXPECT_LT(bowed[0][1], 0.7);
}

TEST(Attacks, GuitarHoldsAQuietBrushUntilAStrongerPluckReplacesIt) {
  // A loud pluck first, so the brush at 1.2 s is much quieter than recent playing.
  const auto pluck = [](Signal& s) { s.tone(0.5, 196, 0.4, 10, 6, 0.001); };
  const auto brush = [](Signal& s) { s.noise(1.2, 0.02, 20, 0.05); };
  // The brush and the pluck are 20 ms apart and kWithin is 7 ms, so an onset that kept the brush's
  // time of 1.2 s would fail the second case.
  check_cases({
      {"a brush alone goes out with its own time",
       Instrument::kGuitar,
       [&](Signal& s) {
         pluck(s);
         brush(s);
       },
       {0.5, 1.2}},
      {"a brush 20 ms before a stronger pluck gives one onset, at the pluck",
       Instrument::kGuitar,
       [&](Signal& s) {
         pluck(s);
         brush(s);
         s.tone(1.22, 247, 0.4, 6, 6, 0.001);
       },
       {0.5, 1.22}},
  });
}

TEST(Attacks, AnOffsetStepWithAQuietTailIsNoGuitarOnset) {
  Signal signal(48000, 1.5);
  signal.noise(0, 1e-5, 0, 1.5);
  // A constant added from 0.5 s to the end makes one step in level, with nothing but the faint
  // noise after it.
  for (size_t i = signal.frame(0.5); i < signal.samples.size(); ++i) signal.samples[i] += 0.004f;
  EXPECT_TRUE(onsets_of(signal, Instrument::kGuitar).empty());
  // Bass has no such rule: the same step is an attack there.
  EXPECT_EQ(onsets_of(signal, Instrument::kBass).size(), 1u);
}

TEST(Attacks, DecimationKeepsTheHopNearFiveMilliseconds) {
  const auto bank = bank_at(48000);
  struct Rate {
    double rate;
    int factor;
  };
  // The factor grows with the rate so that the hop stays short in time: 256 * 1 / 44100 is 5.8 ms,
  // 256 * 2 / 96000 and 256 * 4 / 192000 are both 5.33 ms.
  for (const Rate r :
       {Rate{44100, 1}, {48000, 1}, {88200, 2}, {96000, 2}, {176400, 4}, {192000, 4}}) {
    const auto rated = bank_at(r.rate);
    const auto attacks = std::make_unique<Attacks>(Bank(rated.data(), kBankSamples), r.rate);
    EXPECT_EQ(attacks->factor(), r.factor) << r.rate;
    EXPECT_DOUBLE_EQ(attacks->hop_seconds(), 256.0 * r.factor / r.rate) << r.rate;
  }
  // The same clicks at 48 and 96 kHz: the same hops, so the same onset times.
  const auto clicks = [](double rate) {
    const auto bank = bank_at(rate);
    Signal signal(rate, 2);
    signal.click(0.5, bank, 3, 0.5).click(1.1, bank, 36, 0.5);
    return times_of(onsets_of(signal, Instrument::kPiano));
  };
  const auto at48 = clicks(48000);
  const auto at96 = clicks(96000);
  ASSERT_EQ(at48.size(), 2u);
  ASSERT_EQ(at96.size(), 2u);
  // The tolerance is far below kWithin because 256 / 48000 and 512 / 96000 are the same hop. The
  // two runs must choose the same frames, not just nearby ones.
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(at96[i], at48[i], 1e-12);
  // At 44.1 kHz every sample is analysed: the hop is 256 samples, 5.8 ms.
  const auto at44 = clicks(44100);
  ASSERT_EQ(at44.size(), 2u);
  EXPECT_NEAR(at44[0], 0.5, kWithin);
  EXPECT_NEAR(at44[1], 1.1, kWithin);
}

TEST(Attacks, FingerprintIsMostSimilarToTheClickThatMadeIt) {
  for (const double rate : {48000.0, 96000.0, 44100.0}) {
    const auto bank = bank_at(rate);
    // One id from each group of five consecutive sounds, so every group is tried against the
    // others.
    const std::vector<size_t> ids = {0, 7, 12, 19, 23, 26, 31, 38, 44, 49};
    // Ten clicks half a second apart, the first at 0.5 s and the last at 5 s, leave half a second
    // of the 5.5 s signal for the last one to be reported.
    Signal signal(rate, 0.5 * static_cast<double>(ids.size()) + 0.5);
    for (size_t i = 0; i < ids.size(); ++i) signal.click(0.5 + 0.5 * i, bank, ids[i], 0.4);
    const auto onsets = onsets_of(signal, Instrument::kPiano);
    ASSERT_EQ(onsets.size(), ids.size()) << rate;
    for (size_t i = 0; i < ids.size(); ++i) {
      const auto first = onsets[i].begin() + kOnsetSimilarity;
      // The search covers the built-in sounds and leaves out the own click's entry. Subtracting
      // the start turns the position into a sound id.
      const auto best = std::max_element(first, first + kBuiltInSounds) - first;
      EXPECT_EQ(static_cast<size_t>(best), ids[i]) << rate;
      EXPECT_GT(onsets[i][kOnsetSimilarity + ids[i]], 0.95) << rate;
      EXPECT_EQ(onsets[i][kOnsetSimilarity + kOwnClickReference], 0) << "no own click yet";
    }
  }
}

// Keeps whole messages for comparison. The ticket is an arbitrary non-zero number, so finding it
// in entry 6 shows that it came from this host.
class Messages final : public OnsetHost {
 public:
  double ticket() const override { return 17; }
  void post(const OnsetMessage& message) override { posted.push_back(message); }
  std::vector<OnsetMessage> posted;
};

TEST(Attacks, PreparedOwnClickIsRecognisedWithoutDisturbingTheInput) {
  auto bank = bank_at(48000);
  Signal signal(48000, 2);
  signal.click(0.5, bank, 21, 0.5).click(1.2, bank, 21, 0.5);
  // Runs the same signal through a new picker, with or without a prepare call on the way. The bank
  // is captured by reference, so the copy made in slot 50 outlasts the call; the plain run comes
  // first and sees the bank as it was built.
  const auto listen = [&](bool prepare_midway) {
    auto attacks = std::make_unique<Attacks>(Bank(bank.data(), kBankSamples), 48000);
    attacks->reset(Instrument::kPiano, 0);
    Messages host;
    // Two seconds at 48 kHz are 96000 samples, exactly 750 blocks, so the last span ends with the
    // signal. A length that is no multiple of 128 would need the bound f + 128 <= size.
    for (size_t f = 0; f < signal.samples.size(); f += 128) {
      // Between two blocks, in the middle of the first click's analysis.
      if (prepare_midway && f == signal.frame(0.51) / 128 * 128) {
        std::copy_n(bank.begin() + 21 * kSlotSamples, kSlotSamples,
                    bank.begin() + 50 * kSlotSamples);
        const auto reference = attacks->prepare(Bank(bank.data(), kBankSamples));
        // Slot 50 now holds the same samples as sound 21, so the reference computed for it must
        // match that sound's exactly.
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), attacks->reference(21).begin()));
      }
      attacks->consume(std::span(signal.samples.data() + f, 128), host, f / 48000.0);
    }
    return host.posted;
  };
  const auto plain = listen(false);
  const auto prepared = listen(true);
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(prepared.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(prepared[i][6], 17) << "the host's ticket";
    // Compares the first 57 values exactly: the leading fields and the similarities to the
    // built-in sounds. The own click's similarity comes after them and is left out, as it is the
    // one value that prepare is meant to change.
    EXPECT_EQ(std::vector(prepared[i].begin(), prepared[i].begin() + 57),
              std::vector(plain[i].begin(), plain[i].begin() + 57));
    EXPECT_EQ(prepared[i][kOnsetSimilarity + 50], prepared[i][kOnsetSimilarity + 21]);
  }
}

}  // namespace
}  // namespace veltano::analysis
