// veltano-listen over WAV files in every accepted encoding, and one clear line with status 2 for
// anything it cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "signals.h"
#include "tool_test.h"
#include "wav_bytes.h"
#include "wav_reader.h"

namespace {

namespace fs = std::filesystem;
using veltano::testing::bank_at;
using veltano::testing::Encoding;
using veltano::testing::Signal;
using veltano::testing::ToolRun;
using veltano::testing::ToolTest;
using veltano::testing::wav_file;

class ListenTool : public ToolTest {
 protected:
  ListenTool() : ToolTest("veltano-listen-test", VELTANO_LISTEN_TOOL) {}

  // The extra options are appended as they are and must start with a space. The status check is an
  // EXPECT because the ASSERT macros return void and cannot be used in a function with a result.
  // If the tool wrote no file, the parse throws and the test fails there.
  nlohmann::json listen(const std::string& wav, const std::string& extra = "") {
    const ToolRun result =
        run("--in " + wav + " --instrument Piano --out " + path("out.json") + extra);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::ifstream in(path("out.json"));
    return nlohmann::json::parse(in);
  }
};

Signal clicks(double rate) {
  const auto bank = bank_at(rate);
  Signal signal(rate, 1.6);
  signal.click(0.4, bank, 5, 0.4).click(0.9, bank, 27, 0.4).click(1.3, bank, 44, 0.4);
  return signal;
}

TEST_F(ListenTool, EveryEncodingGivesTheSameOnsets) {
  const Signal signal = clicks(48000);
  // Format 3 is IEEE float and format 1 is integer PCM. The mono float file stores the samples
  // without rounding, so it serves as the reference for the other encodings.
  const auto reference = listen(file("float.wav", wav_file(signal, 1, {3, 32})));
  ASSERT_EQ(reference["rate"], 48000);
  const auto& onsets = reference["onsets"];
  ASSERT_EQ(onsets.size(), 3u);
  for (const auto& onset : onsets) {
    // Seven leading fields and 51 similarities: the 50 built-in sounds at 7 + id, then the own
    // click.
    ASSERT_EQ(onset.size(), 58u);
    EXPECT_EQ(onset[0], 3);
    EXPECT_EQ(onset[6], 0) << "ticket 0";
  }
  EXPECT_NEAR(onsets[1][1].get<double>(), 0.9, 0.007);

  struct Case {
    const char* name;
    int channels;
    Encoding encoding;
  };
  const Case cases[] = {{"16-bit", 1, {1, 16}},
                        {"24-bit after an odd chunk", 1, {1, 24, false, true}},
                        {"32-bit", 1, {1, 32}},
                        {"stereo 16-bit", 2, {1, 16}},
                        {"five-channel float", 5, {3, 32}},
                        {"extensible 24-bit", 2, {1, 24, true}},
                        {"extensible float", 1, {3, 32, true}}};
  for (const Case& c : cases) {
    // The name is built from the channels, bits and flags, so each case gets its own file.
    const auto result = listen(file(
        std::to_string(c.channels) + "-" + std::to_string(c.encoding.bits) +
            (c.encoding.extensible ? "-x" : "") + (c.encoding.odd_chunk ? "-odd" : "") + ".wav",
        wav_file(signal, c.channels, c.encoding)));
    ASSERT_EQ(result["onsets"].size(), 3u) << c.name;
    for (size_t i = 0; i < 3; ++i) {
      // Times must be equal, because rounding the samples may not move an onset to another hop.
      // The similarities are computed from the rounded samples and get a small tolerance.
      EXPECT_EQ(result["onsets"][i][1], onsets[i][1]) << c.name;
      const int id = i == 0 ? 5 : i == 1 ? 27 : 44;
      EXPECT_NEAR(result["onsets"][i][7 + id].get<double>(), onsets[i][7 + id].get<double>(), 1e-3)
          << c.name;
    }
  }
}

TEST_F(ListenTool, ReadsEveryRateWithItsOwnClickBank) {
  for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0}) {
    const auto result = listen(file("clicks.wav", wav_file(clicks(rate), 1, {3, 32})));
    EXPECT_EQ(result["rate"], rate);
    ASSERT_EQ(result["onsets"].size(), 3u) << rate;
    // The third click is sound 44, made from a bank at the file's own rate, so the tool has to
    // compare it with a bank for that rate.
    EXPECT_GT(result["onsets"][2][7 + 44].get<double>(), 0.95) << rate;
  }
}

TEST_F(ListenTool, PitchWritesEveryFullFrameWithItsPitch) {
  // Half a second of A2, then silence; 44100 / 4096 gives ten full frames.
  Signal signal(44100, 1);
  signal.tone(0, 110, 0.5, 0, 1, 1e-9);
  for (size_t i = 22050; i < signal.samples.size(); ++i) signal.samples[i] = 0;
  // 44100 samples hold ten frames of 4096 and 3140 samples more, which are too few for a frame and
  // give no row.
  const auto result = listen(file("a.wav", wav_file(signal, 1, {1, 16})), " --pitch");
  EXPECT_EQ(result["rate"], 44100);
  const auto& frames = result["frames"];
  ASSERT_EQ(frames.size(), 10u);
  // A row carries the time of its frame's end, so the first is at 4096 / 44100 and not at 0.
  EXPECT_EQ(frames[0][0], 4096 / 44100.0);
  EXPECT_EQ(frames[9][0], 40960 / 44100.0);
  // Frames 0–4 end before the silence, frame 5 holds its start, frames 6–9 are silent.
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(frames[k][1].get<double>(), 110, 0.05) << k;
  for (size_t k = 6; k < 10; ++k) EXPECT_EQ(frames[k][1], 0) << k;
  EXPECT_FALSE(result.contains("onsets"));
}

TEST_F(ListenTool, BadInputIsRefusedWithOneLineAndStatusTwo) {
  Signal signal(48000, 0.1);
  const std::string good = wav_file(signal, 1, {1, 16});
  std::string nan_file = wav_file(signal, 1, {3, 32});
  const float nan = NAN;
  // The samples are the last thing in the file, so 40 bytes from the end is the start of the tenth
  // float from the end.
  std::memcpy(&nan_file[nan_file.size() - 40], &nan, sizeof nan);
  // The format's fields start after the RIFF header and the fmt chunk's header.
  constexpr size_t kFormat = 12 + 8;
  std::string odd_rate = good;
  odd_rate[kFormat + 4] = 0;  // 48000 = 0xBB80 becomes 47872
  std::string eight_bit = good;
  // Offset 14 is the low byte of the bits per sample; the high byte is already 0 for 16, so the
  // field becomes 8.
  eight_bit[kFormat + 14] = 8;
  // The fmt chunk has 16 bytes of content, so this cut ends right after it, before the data
  // chunk's header.
  const std::string no_data = good.substr(0, kFormat + 16);
  // Leaves out bytes 12 to 35, the whole fmt chunk, so that data follows the RIFF header directly.
  const std::string data_first = good.substr(0, 12) + good.substr(kFormat + 16);
  const std::string out = " --out " + path("out.json");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"--in " + path("missing.wav") + " --instrument Piano" + out, "cannot read"},
      {"--in " + file("text.wav", "hello, this is not a WAV file at all") + " --instrument Piano" +
           out,
       "not a RIFF/WAVE file"},
      {"--in " + file("good.wav", good) + " --instrument Lute" + out, "unknown instrument 'Lute'"},
      {"--in " + file("odd-rate.wav", odd_rate) + " --instrument Piano" + out, "unsupported rate"},
      {"--in " + file("8bit.wav", eight_bit) + " --instrument Piano" + out, "32-bit floats"},
      {"--in " + file("cut.wav", good.substr(0, good.size() - 101)) + " --instrument Piano" + out,
       "cut short"},
      {"--in " + file("nodata.wav", no_data) + " --instrument Piano" + out, "no data chunk"},
      {"--in " + file("first.wav", data_first) + " --instrument Piano" + out, "before the fmt"},
      {"--in " + file("nan.wav", nan_file) + " --instrument Piano" + out, "not a finite number"},
      {"--in " + file("good.wav", good) + " --instrument Piano --speed 2" + out, "unknown option"},
      {"--in " + file("good.wav", good) + out, "required"},
      {"--in " + file("good.wav", good) + " --instrument", "needs a value"},
  };
  // All cases share one output path, so the last check also depends on no earlier case having
  // written it. The searches for the prefix at position 0 and for a single newline hold the tool
  // to one line of its own.
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("veltano-listen: "), 0u) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_FALSE(fs::exists(path("out.json"))) << c.arguments;
  }
}

TEST(WavReader, ReadsInPiecesToTheEnd) {
  Signal signal(96000, 0.01);
  // Multiples of 1/8 are represented exactly in 24 bits, which is why the samples can be compared
  // for equality below.
  for (size_t i = 0; i < signal.samples.size(); ++i)
    signal.samples[i] = static_cast<float>(i % 7) / 8;
  std::istringstream in(wav_file(signal, 1, {1, 24}));
  veltano::listen_tool::WavReader reader(in);
  EXPECT_EQ(reader.format().frames, 960u);
  EXPECT_EQ(reader.format().rate, 96000u);
  std::vector<float> piece(100);
  size_t total = 0;
  // A result of 0 ends the loop. The 960 samples come in pieces of at most 100, so the last piece
  // is shorter than the buffer and only its first n values count.
  while (const size_t n = reader.read(piece)) {
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(piece[i], signal.samples[total + i]) << total + i;
    total += n;
  }
  EXPECT_EQ(total, 960u);
}

}  // namespace
