// veltano-track: the backing track's analysis and stretch and the own click's import, over files,
// with the same code the interface runs in core.wasm.
//   analyse: tempo, first beat, confidence and the 240-slice waveform of channel 0, as JSON;
//   stretch: the track stretched to N frames and faded at both ends, as a 32-bit float WAV;
//   click:   the click text of a WAV/AIFF/AIFC file and its SHA-256 key, as JSON.
// Exit status 2 for bad input (nothing is written), 1 when writing fails.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/click_file.h"
#include "analysis/click_text.h"
#include "analysis/track_analysis.h"
#include "analysis/track_stretch.h"
#include "output_file.h"
#include "sha256.h"
#include "track_options.h"
#include "wav_reader.h"

namespace {

using namespace veltano::track_tool;
namespace analysis = veltano::analysis;
using veltano::listen_tool::WavRates;
using veltano::listen_tool::WavReader;

constexpr size_t kBlockFrames = 65536;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltano-track: %s\n", message.c_str());
  return status;
}

struct Track {
  uint32_t rate = 0;
  std::vector<std::vector<float>> channels;
};

Track read_track(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + path);
  WavReader wav(in, WavRates::kAny);
  const size_t channels = wav.format().channels;
  if (channels > 2)
    throw std::invalid_argument("a track has 1 or 2 channels, not " + std::to_string(channels));
  Track track{wav.format().rate, std::vector<std::vector<float>>(channels)};
  for (auto& channel : track.channels) channel.reserve(wav.format().frames);
  std::vector<float> block(kBlockFrames * channels);
  while (const size_t n = wav.read_channels(block)) {
    for (size_t f = 0; f < n; ++f) {
      for (size_t c = 0; c < channels; ++c) track.channels[c].push_back(block[f * channels + c]);
    }
  }
  return track;
}

std::string analyse(const TrackOptions& options) {
  const Track track = read_track(options.in_path);
  const auto scratch = std::make_unique<analysis::TrackScratch>();
  const auto result = analysis::analyseTrack(track.channels[0], track.rate, *scratch);
  if (result.error == analysis::TrackError::kAudio)
    throw std::invalid_argument("audio: the track has no samples");
  if (result.error == analysis::TrackError::kSilence)
    throw std::invalid_argument("silence: the track is silent");
  const nlohmann::json out = {
      {"rate", track.rate},
      {"bpm", result.bpm ? nlohmann::json(*result.bpm) : nlohmann::json(nullptr)},
      {"first", result.first},
      {"confidence", result.confidence},
      {"peaks", result.peaks}};
  return out.dump() + "\n";
}

void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

std::string float_wav_header(uint32_t rate, uint32_t channels, uint64_t frames) {
  const uint64_t data = frames * channels * 4;
  std::string h = "RIFF";
  put(h, static_cast<uint32_t>(36 + data), 4);
  h += "WAVEfmt ";
  put(h, 16, 4);
  put(h, 3, 2);
  put(h, channels, 2);
  put(h, rate, 4);
  put(h, rate * channels * 4, 4);
  put(h, channels * 4, 2);
  put(h, 32, 2);
  h += "data";
  put(h, static_cast<uint32_t>(data), 4);
  return h;
}

void stretch(const TrackOptions& options) {
  const Track track = read_track(options.in_path);
  const size_t length = track.channels[0].size();
  std::vector<std::vector<float>> out(track.channels.size(), std::vector<float>(options.frames));
  std::vector<std::span<const float>> in_spans(track.channels.begin(), track.channels.end());
  std::vector<std::span<float>> out_spans(out.begin(), out.end());
  std::vector<double> window(analysis::stretch_window(track.rate));
  if (!analysis::stretchTrack(in_spans, track.rate, options.frames, out_spans, window)) {
    throw std::invalid_argument(
        "length: " + std::to_string(options.frames) +
        " frames must be 1 to 10000000 and 0.65 to 2.02 times the track's " +
        std::to_string(length));
  }
  for (auto& channel : out) analysis::fadeTrackEnds(channel, track.rate);
  veltano::render_tool::OutputFile file(options.out_path);
  const auto channels = static_cast<uint32_t>(out.size());
  file.write(float_wav_header(track.rate, channels, options.frames));
  std::string block;
  for (size_t f = 0; f < options.frames; ++f) {
    for (const auto& channel : out) {
      uint32_t word;
      std::memcpy(&word, &channel[f], 4);
      put(block, word, 4);
    }
    if (block.size() >= (1u << 20)) {
      file.write(block);
      block.clear();
    }
  }
  file.write(block);
  file.commit();
}

std::string click(const TrackOptions& options) {
  std::ifstream in(options.in_path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read " + options.in_path);
  std::vector<uint8_t> bytes(analysis::kClickFileMaxBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::vector<float> mono(bytes.size());
  std::string text(analysis::kClickTextMax, '\0');
  const auto file = analysis::parseClickFile(bytes, mono);
  const auto length = file
                          ? analysis::encodeClick(std::span<const float>(mono.data(), file->frames),
                                                  file->rate, std::span(text.data(), text.size()))
                          : std::nullopt;
  if (!length) throw std::invalid_argument("Invalid click sample");
  text.resize(*length);
  return nlohmann::json{{"text", text}, {"key", sha256_hex(text)}}.dump() + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  TrackOptions options;
  std::string json;
  try {
    options = parse_track_options(std::vector<std::string>(argv + 1, argv + argc));
    veltano::files::ReplacedFile::inspect(options.out_path);
    if (options.command == TrackCommand::kStretch) {
      stretch(options);
      return 0;
    }
    json = options.command == TrackCommand::kAnalyse ? analyse(options) : click(options);
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  } catch (const std::runtime_error& error) {
    return fail(1, error.what());
  }
  try {
    veltano::render_tool::OutputFile out(options.out_path);
    out.write(json);
    out.commit();
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  } catch (const std::runtime_error& error) {
    return fail(1, error.what());
  }
  return 0;
}
