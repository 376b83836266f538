// veltano-listen: runs the microphone's onset analysis over a WAV file exactly as the audio-thread
// processor runs it (128-frame blocks, the click bank at the file's rate, ticket 0) and writes the
// onset messages as JSON; with --pitch, the tuner's 4096-sample frames and their pitch instead.
// Exit status 2 for bad input (nothing is written), 1 when writing fails.
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "analysis/attacks.h"
#include "analysis/pitch.h"
#include "lib/click_bank.h"
#include "listen_options.h"
#include "output_file.h"
#include "wav_reader.h"

namespace {

using namespace veltano::listen_tool;

constexpr size_t kBlockFrames = 128;
constexpr uint64_t kPitchFrame = 4096;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltano-listen: %s\n", message.c_str());
  return status;
}

class OnsetRows final : public veltano::analysis::OnsetHost {
 public:
  double ticket() const override { return 0; }
  void post(const veltano::analysis::OnsetMessage& message) override { rows.push_back(message); }
  nlohmann::json rows = nlohmann::json::array();
};

nlohmann::json onsets(WavReader& wav, veltano::analysis::Instrument instrument) {
  const double rate = wav.format().rate;
  std::vector<float> bank(veltano::kBankSamples);
  veltano::synthesise_bank(std::span<float, veltano::kBankSamples>(bank), rate);
  const auto attacks = std::make_unique<veltano::analysis::Attacks>(
      std::span<const float, veltano::kBankSamples>(bank), rate);
  attacks->reset(instrument, 0);
  OnsetRows host;
  std::vector<float> block(kBlockFrames);
  uint64_t frame = 0;
  while (const size_t n = wav.read(block)) {
    attacks->consume(std::span(block.data(), n), host, static_cast<double>(frame) / rate);
    frame += n;
  }
  return {{"rate", wav.format().rate}, {"onsets", host.rows}};
}

// Each frame's time is the time just after its newest sample; its pitch is 0 for none.
nlohmann::json pitch_frames(WavReader& wav) {
  const double rate = wav.format().rate;
  nlohmann::json frames = nlohmann::json::array();
  std::vector<float> block(kBlockFrames);
  std::vector<float> frame(kPitchFrame);
  uint64_t filled = 0, end = 0;
  while (const size_t n = wav.read(block)) {
    for (size_t i = 0; i < n; ++i) {
      frame[filled++] = block[i];
      if (filled < kPitchFrame) continue;
      filled = 0;
      const double hz = veltano::analysis::detect_pitch(frame, rate).value_or(0);
      frames.push_back({static_cast<double>(end + i + 1) / rate, hz});
    }
    end += n;
  }
  return {{"rate", wav.format().rate}, {"frames", frames}};
}

}  // namespace

int main(int argc, char** argv) {
  nlohmann::json result;
  ListenOptions options;
  try {
    options = parse_listen_options(std::vector<std::string>(argv + 1, argv + argc));
    veltano::files::ReplacedFile::inspect(options.out_path);
    std::ifstream in(options.in_path, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + options.in_path);
    WavReader wav(in);
    result = options.pitch ? pitch_frames(wav) : onsets(wav, options.instrument);
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  }
  try {
    veltano::render_tool::OutputFile out(options.out_path);
    out.write(result.dump() + "\n");
    out.commit();
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  } catch (const std::runtime_error& error) {
    return fail(1, error.what());
  }
  return 0;
}
