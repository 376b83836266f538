// veltano-track over real files: the analysis and the stretch read every encoding they take,
// the stretch writes exactly the frames asked for, the click's key is the SHA-256 of its text,
// and bad input is one line on stderr with status 2 and no output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sha256.h"
#include "signals.h"
#include "tool_test.h"
#include "wav_bytes.h"

namespace {

namespace fs = std::filesystem;
using veltano::testing::Encoding;
using veltano::testing::Signal;
using veltano::testing::ToolRun;
using veltano::testing::ToolTest;
using veltano::testing::wav_file;
using veltano::track_tool::sha256_hex;

class TrackTool : public ToolTest {
 protected:
  TrackTool() : ToolTest("veltano-track-test", VELTANO_TRACK_TOOL) {}

  nlohmann::json json_of(const std::string& arguments) {
    const ToolRun result = run(arguments + " --out " + path("out.json"));
    EXPECT_EQ(result.status, 0) << result.errors;
    std::ifstream in(path("out.json"));
    return nlohmann::json::parse(in);
  }
};

// Hits at 100 BPM from 0.4 s over 12 s.
Signal hits(double rate) {
  Signal s(rate, 12);
  for (double t = 0.4; t < 11.8; t += 0.6) {
    const size_t from = s.frame(t);
    for (size_t i = 0; i < s.frame(0.15) && from + i < s.samples.size(); ++i) {
      const double u = static_cast<double>(i) / rate;
      s.samples[from + i] +=
          static_cast<float>(0.4 * std::exp(-25 * u) * std::sin(2 * M_PI * 80 * u));
    }
  }
  return s;
}

TEST_F(TrackTool, AnalysesEveryEncodingAlike) {
  const Signal s = hits(44100);
  const auto reference = json_of("analyse --in " + file("f.wav", wav_file(s, 1, {3, 32})));
  EXPECT_EQ(reference["rate"], 44100);
  ASSERT_TRUE(reference["bpm"].is_number());
  EXPECT_NEAR(reference["bpm"].get<double>(), 100, 0.15);
  EXPECT_NEAR(reference["first"].get<double>(), 0.4, 0.006);
  EXPECT_GT(reference["confidence"].get<double>(), 0.35);
  EXPECT_EQ(reference["peaks"].size(), 240u);
  // Channel 0 alone is analysed; finer or coarser steps of the samples move nothing but a hair.
  for (const auto& [channels, encoding] :
       std::vector<std::pair<int, Encoding>>{{2, {3, 32}}, {1, {1, 24}}, {2, {1, 32, true}}}) {
    const auto other = json_of("analyse --in " + file("e.wav", wav_file(s, channels, encoding)));
    EXPECT_EQ(other["bpm"], reference["bpm"]) << channels << " " << encoding.bits;
    EXPECT_NEAR(other["first"].get<double>(), reference["first"].get<double>(), 1e-3);
  }
  const auto sixteen = json_of("analyse --in " + file("s.wav", wav_file(s, 1, {1, 16})));
  EXPECT_EQ(sixteen["bpm"], reference["bpm"]);
}

TEST_F(TrackTool, ASilentOrPulselessTrack) {
  Signal hum(8000, 5);
  for (size_t i = 0; i < hum.samples.size(); ++i)
    hum.samples[i] = static_cast<float>(0.3 * std::sin(i * 0.2));
  const auto none = json_of("analyse --in " + file("hum.wav", wav_file(hum, 1, {1, 16})));
  EXPECT_TRUE(none["bpm"].is_null());
  EXPECT_EQ(none["first"], 0);
  EXPECT_EQ(none["confidence"], 0);
  const ToolRun silent =
      run("analyse --in " + file("z.wav", wav_file(Signal(48000, 1), 1, {1, 16})) + " --out " +
          path("z.json"));
  EXPECT_EQ(silent.status, 2);
  EXPECT_NE(silent.errors.find("silence"), std::string::npos) << silent.errors;
  EXPECT_FALSE(fs::exists(path("z.json")));
}

uint32_t le32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(TrackTool, StretchWritesExactlyTheFramesAskedForAsFloats) {
  const Signal s = hits(22050);
  const std::string in = file("in.wav", wav_file(s, 2, {1, 16}));
  const size_t frames = 317'501;  // 1.2 × 264600 and a bit
  const ToolRun r = run("stretch --in " + in + " --frames " + std::to_string(frames) + " --out " +
                        path("out.wav"));
  ASSERT_EQ(r.status, 0) << r.errors;
  std::stringstream bytes;
  bytes << std::ifstream(path("out.wav"), std::ios::binary).rdbuf();
  const std::string b = bytes.str();
  ASSERT_EQ(b.size(), 44 + frames * 2 * 4);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(le32(b, 20) & 0xFFFF, 3u);     // IEEE float
  EXPECT_EQ(le32(b, 20) >> 16, 2u);        // channels
  EXPECT_EQ(le32(b, 24), 22050u);          // rate
  EXPECT_EQ(le32(b, 40), frames * 2 * 4);  // data size
  std::vector<float> samples(frames * 2);
  std::memcpy(samples.data(), b.data() + 44, samples.size() * 4);
  EXPECT_EQ(samples[0], 0.0f);                   // faded in
  EXPECT_EQ(samples[samples.size() - 1], 0.0f);  // faded out
  // The second channel is the first at a third of its level (to the 16-bit steps of the input),
  // cut at the same places.
  size_t sounding = 0;
  for (size_t f = 0; f < frames; ++f) {
    ASSERT_NEAR(samples[2 * f + 1], samples[2 * f] / 3, 1 / 32768.0) << f;
    sounding += std::fabs(samples[2 * f]) > 0.01;
  }
  EXPECT_GT(sounding, frames / 20);
  // The stretched track reads back at the slower tempo.
  const auto slower = json_of("analyse --in " + path("out.wav"));
  EXPECT_NEAR(slower["bpm"].get<double>(), 100 * 264600.0 / frames, 0.2);
}

TEST_F(TrackTool, ClickKeyIsTheDigestOfItsText) {
  Signal s(44100, 0.1);
  for (size_t i = 0; i < s.samples.size(); ++i) {
    s.samples[i] =
        static_cast<float>(0.5 * std::exp(-static_cast<double>(i) / 300) * std::sin(i * 0.3));
  }
  const auto wav = json_of("click --in " + file("click.wav", wav_file(s, 1, {1, 16})));
  const std::string text = wav["text"];
  EXPECT_EQ(wav["key"], sha256_hex(text));
  EXPECT_EQ(wav["key"].get<std::string>().size(), 64u);
  // The same samples in a file laid out otherwise are the same sound, with the same key.
  const auto again =
      json_of("click --in " + file("again.wav", wav_file(s, 1, {1, 16, true, true})));
  EXPECT_EQ(again["key"], wav["key"]);
  const auto stereo = json_of("click --in " + file("stereo.wav", wav_file(s, 2, {1, 24})));
  EXPECT_NE(stereo["key"], wav["key"]);  // 24-bit steps make another sound
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256_hex(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(sha256_hex(std::string(64, 'x')).size(), 64u);
}

TEST_F(TrackTool, BadInputIsOneLineAndStatusTwo) {
  const Signal s = hits(48000);
  const std::string good = file("good.wav", wav_file(s, 1, {1, 16}));
  struct Case {
    const char* name;
    std::string arguments;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no command", "--in " + good, "usage"},
      {"unknown command", "tap --in " + good, "unknown command"},
      {"frames for analyse", "analyse --in " + good + " --frames 9", "unknown option"},
      {"no frames", "stretch --in " + good, "--frames"},
      {"frames not a number", "stretch --in " + good + " --frames 1e6", "whole number"},
      {"frames too few", "stretch --in " + good + " --frames 300000", "length"},
      {"missing file", "analyse --in " + path("none.wav"), "cannot read"},
      {"three channels", "analyse --in " + file("three.wav", wav_file(s, 3, {1, 16})), "channels"},
      {"rate below 8 kHz",
       "analyse --in " + file("slow.wav", wav_file(Signal(7999, 1), 1, {1, 16})), "rate"},
      {"8-bit", "analyse --in " + file("eight.wav", wav_file(Signal(8000, 1), 1, {1, 8})), "bit"},
      {"click from a text file", "click --in " + file("t.txt", "hello"), "Invalid click sample"},
      {"click too large", "click --in " + file("big.wav", wav_file(Signal(48000, 32), 1, {1, 16})),
       "Invalid click sample"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.arguments + " --out " + path("out"));
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.name << ": " << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << c.name;
    EXPECT_FALSE(fs::exists(path("out"))) << c.name;
  }
}

}  // namespace
