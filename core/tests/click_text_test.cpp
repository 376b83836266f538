// The own click's resampler, its text and the way back: lengths, levels, fades and the refusal of
// every text that is not the canonical form of a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/click_file.h"
#include "analysis/click_text.h"

namespace {

using namespace veltano::analysis;

std::vector<float> resampled(const std::vector<float>& x, double from, double to) {
  std::vector<float> out(kClickSamples);
  out.resize(resampleLimited(x, from, to, out));
  return out;
}

TEST(ResampleLimited, InterpolatesUpAndAveragesDown) {
  struct Case {
    const char* name;
    std::vector<float> x;
    double from, to;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"same rate", {0.25f, -0.5f}, 48000, 48000, {0.25f, -0.5f}},
      {"doubled, the last sample repeats", {0, 1}, 1, 2, {0, 0.5f, 1, 1}},
      {"halved", {1, 2, 3, 4}, 2, 1, {1.5f, 3.5f}},
      {"three to two, partial samples weighted", {1, 2, 3}, 3, 2, {4 / 3.0f, 8 / 3.0f}},
      {"the last piece cut at the input's end", {1, 2, 3, 4, 5}, 2, 1, {1.5f, 3.5f, 5}},
  };
  for (const Case& c : cases) {
    const auto out = resampled(c.x, c.from, c.to);
    ASSERT_EQ(out.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.name << i;
  }
}

TEST(ResampleLimited, KeepsAtMost8192Samples) {
  EXPECT_EQ(resampled(std::vector<float>(10000, 0.5f), 48000, 48000).size(), 8192u);
  EXPECT_EQ(resampled(std::vector<float>(8000, 0.5f), 44100, 48000).size(), 8192u);
  EXPECT_EQ(resampled(std::vector<float>(441, 0.5f), 44100, 48000).size(), 480u);
  EXPECT_EQ(resampled(std::vector<float>(1000, 0.5f), 96000, 48000).size(), 500u);
}

std::vector<int16_t> words_of(const std::string& text) {
  // Back through decodeClick at 48 kHz, which gives word / 32768 exactly.
  std::vector<float> samples(kClickSamples);
  const auto n = decodeClick(text, 48000, samples);
  EXPECT_TRUE(n.has_value());
  std::vector<int16_t> words;
  for (size_t i = 0; i < n.value_or(0); ++i) {
    words.push_back(static_cast<int16_t>(std::lround(samples[i] * 32768.0)));
  }
  return words;
}

std::optional<std::string> encoded(const std::vector<float>& samples, double rate) {
  std::string text(kClickTextMax, '\0');
  const auto n = encodeClick(samples, rate, std::span(text.data(), text.size()));
  if (!n) return std::nullopt;
  text.resize(*n);
  return text;
}

// A 16-bit stereo WAV at 44.1 kHz of 0.3 s: 50 ms of silence, then a decaying 1 kHz tone.
std::vector<uint8_t> stereo_wav() {
  const uint32_t rate = 44100, frames = 13230;
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + frames * 4, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(2, 2), put(rate, 4), put(rate * 4, 4), put(4, 2), put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(frames * 4, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = (static_cast<double>(i) - 2205) / rate;
    const double v = i < 2205 ? 0 : 0.6 * std::exp(-t * 8) * std::cos(2 * M_PI * 1000 * t);
    const auto left = static_cast<int16_t>(std::lround(v * 32767));
    const auto right = static_cast<int16_t>(std::lround(v * 0.5 * 32767));
    put(static_cast<uint16_t>(left), 2);
    put(static_cast<uint16_t>(right), 2);
  }
  return b;
}

TEST(EncodeClick, AStereoFileBecomesOneShortSoundAt48kHz) {
  const auto file = stereo_wav();
  std::vector<float> mono(file.size());
  const auto read = parseClickFile(file, mono);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->rate, 44100u);
  mono.resize(read->frames);
  const auto text = encoded(mono, read->rate);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 21848u);
  const auto words = words_of(*text);
  ASSERT_EQ(words.size(), 8192u);  // 170.7 ms
  int largest = 0;
  for (const int16_t w : words) largest = std::max(largest, std::abs(int{w}));
  EXPECT_EQ(largest, 29490);
  // The silence is gone: the sound starts at its first crest.
  EXPECT_GT(words[0], 29000);
  EXPECT_EQ(words.back(), 0);
}

TEST(EncodeClick, DropsQuietLeadAndFadesTheEnd) {
  std::vector<float> sound(200, 0.002f);  // below 0.003 of the peak
  for (int i = 0; i < 100; ++i) sound.push_back(i % 2 ? -1.0f : 1.0f);
  const auto words = words_of(encoded(sound, 48000).value());
  ASSERT_EQ(words.size(), 100u);
  EXPECT_EQ(words[0], 29490);
  EXPECT_EQ(words[1], -29490);
  // The last min(64, n − 1) samples fade to zero: sample v × (n − 1 − v) / 64.
  EXPECT_EQ(words[99 - 64], -29490);
  EXPECT_EQ(words[99 - 32], std::lround(-29490 * 32 / 64.0));
  EXPECT_EQ(words[99 - 1], std::lround(29490 / 64.0));
  EXPECT_EQ(words[99], 0);
}

TEST(EncodeClick, OneSampleIsAClickOfItsOwn) {
  EXPECT_EQ(words_of(encoded({-0.25f}, 48000).value()), (std::vector<int16_t>{-29490}));
}

TEST(EncodeClick, RefusesWhatCannotBeAClick) {
  EXPECT_FALSE(encoded({}, 48000));
  EXPECT_FALSE(encoded({0.5f}, 7999));
  EXPECT_FALSE(encoded({0.5f}, 192001));
  EXPECT_FALSE(encoded({0.5f}, NAN));
  EXPECT_FALSE(encoded(std::vector<float>(100, 0.5f / 32768), 48000));  // below one step
  // Loud enough before, but the average of a fast alternation over a coarse step is silent.
  std::vector<float> alternating(8, 0.0f);
  for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? -0.5f : 0.5f;
  EXPECT_FALSE(encoded(alternating, 192000));
  // What sounds lies only under the final fade: every word would be 0.
  EXPECT_FALSE(encoded({0.01f, -0.01f, 0.0f, 1.0f}, 96000));
}

TEST(EncodeClick, TheSameSoundGivesTheSameText) {
  std::vector<float> sound(3000);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<float>(std::sin(i * 0.05) * 0.3);
  EXPECT_EQ(encoded(sound, 44100), encoded(sound, 44100));
  EXPECT_NE(encoded(sound, 44100), encoded(sound, 48000));
}

std::optional<std::vector<float>> decoded(const std::string& text, double rate) {
  std::vector<float> out(kClickSamples);
  const auto n = decodeClick(text, rate, out);
  if (!n) return std::nullopt;
  out.resize(*n);
  return out;
}

TEST(DecodeClick, RefusesTextsThatAreNotCanonicalClicks) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"one byte", "AA=="},
      {"all zero", "AAAAAA=="},
      {"a character outside the alphabet", "AA-A"},
      {"url alphabet", "_wA="},
      {"padding missing", "AAE"},
      {"padding inside", "AA==AAE="},
      {"white space", "AAE= "},
      {"leftover bits set", "AAF="},
      {"three padding characters", "A==="},
      {"more than 16384 bytes", std::string(21848, 'A') + "AAE="},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(decoded(text, 48000)) << name;
  EXPECT_FALSE(decoded("AAE=", 0));
  EXPECT_FALSE(decoded("AAE=", NAN));
}

TEST(DecodeClick, GivesTheWordsAtTheirRate) {
  EXPECT_EQ(decoded("AAE=", 48000), (std::vector<float>{256 / 32768.0f}));
  EXPECT_EQ(decoded("AIA=", 48000), (std::vector<float>{-1.0f}));         // 0x8000
  const auto longest = decoded(std::string(21844, 'A') + "AQ==", 48000);  // 16384 bytes
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->size(), 8192u);
  EXPECT_EQ(longest->back(), 256 / 32768.0f);  // the high byte last
  EXPECT_EQ(decoded("AAE=", 24000).value().size(), 1u);
  EXPECT_EQ(decoded("AAEAAQABAAE=", 44100).value().size(), 4u);  // ⌈4 × 44100 / 48000⌉
}

TEST(DecodeClick, AFullClickAboveFortyEightKilohertzFadesItsLastSamples) {
  std::vector<float> loud(kClickSamples, 0.5f);
  const std::string text = encoded(loud, 48000).value();
  const auto at96 = decoded(text, 96000).value();
  ASSERT_EQ(at96.size(), 8192u);  // the first half of the click, cut at 8192
  EXPECT_EQ(at96.back(), 0.0f);
  const float level = 29490 / 32768.0f;
  EXPECT_FLOAT_EQ(at96[8192 - 64], level * 63 / 64);
  EXPECT_FLOAT_EQ(at96[8192 - 65], level);
  // Below 48 kHz nothing is faded beyond the click's own end.
  const auto at24 = decoded(text, 24000).value();
  EXPECT_EQ(at24.size(), 4096u);
  EXPECT_FLOAT_EQ(at24[4096 - 40], level);
}

TEST(DecodeClick, AnEncodedClickComesBackAsItsWords) {
  std::vector<float> sound(500);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<float>(std::sin(i * 0.1) * 0.7);
  double peak = 0;
  for (const float s : sound) peak = std::max(peak, std::fabs(double{s}));
  const auto back = decoded(encoded(sound, 48000).value(), 48000).value();
  ASSERT_EQ(back.size(), 500u - 1);  // sin(0) is below the lead threshold
  for (const size_t i : {0u, 1u, 100u, 433u}) {
    EXPECT_EQ(back[i] * 32768.0, std::round(29490 * sound[i + 1] / peak)) << i;
  }
}

}  // namespace
