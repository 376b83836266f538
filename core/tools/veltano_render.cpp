// veltano-render: renders a song packet or setlist to a mono 16-bit 48 kHz WAV file through
// the engine, the way the player does, and optionally writes the drained events as JSON and
// the engine's own float samples.
// Exit status 2 for bad input (nothing is written), 1 when writing fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "block_file.h"
#include "events_file.h"
#include "output_file.h"
#include "packet_file.h"
#include "render_options.h"
#include "veltano/engine.h"
#include "veltano/native_bank.h"
#include "wav_file.h"

namespace {

using namespace veltano::render_tool;

constexpr size_t kPieceFrames = 512;
constexpr double kRate = 48000;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltano-render: %s\n", message.c_str());
  return status;
}

// Drains every pending event, into the events file when there is one; returns done.
bool drain(VeltanoStream* stream, double* buffer, EventsFile* events, uint64_t& dropped) {
  const size_t n = veltano_drain(stream, buffer, VELTANO_DRAIN_MAX);
  dropped += static_cast<uint64_t>(buffer[VELTANO_DRAIN_DROPPED]);
  if (events) {
    for (size_t i = 0; i < n; ++i) {
      events->add(std::span<const double, VELTANO_DRAIN_EVENT>(
          buffer + VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * i, VELTANO_DRAIN_EVENT));
    }
  }
  return buffer[VELTANO_DRAIN_DONE] == 1.0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments == std::vector<std::string>{"--help"}) {
    std::fprintf(arguments.empty() ? stderr : stdout, "%s\n", kUsage);
    return arguments.empty() ? 2 : 0;
  }
  Options options;
  std::vector<double> values;
  try {
    options = parse_options(arguments);
    for (const auto* target : {&options.out_path, options.events_path ? &*options.events_path : nullptr,
                               options.samples_path ? &*options.samples_path : nullptr}) {
      if (target) veltano::files::ReplacedFile::inspect(*target);
    }
    values = read_packet_file(options.packet_path);
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  }
  remove_partial_files_on_signals();

  const auto bank = veltano::native_bank();
  veltano::OwnedStream stream(
      veltano_new(values.data(), values.size(), bank.data(), bank.size(), options.limit));
  if (!stream) return fail(2, "invalid packet");
  if (options.volume && !veltano_volume(stream.get(), *options.volume)) {
    return fail(2, "--volume needs a packet with a single song");
  }

  try {
    WavFile wav(options.out_path);
    std::optional<EventsFile> events;
    if (options.events_path) events.emplace(*options.events_path);
    std::optional<BlockFile<float>> raw;
    if (options.samples_path) raw.emplace(*options.samples_path);
    uint64_t dropped = 0;
    // Left uninitialised: only the part a drain writes ever becomes resident.
    const auto drained = std::make_unique_for_overwrite<double[]>(
        VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * VELTANO_DRAIN_MAX);
    std::vector<float> piece(kPieceFrames);

    const auto total = static_cast<uint64_t>(std::llround(options.seconds * kRate));
    uint64_t rendered = 0;
    bool done = false;
    while (rendered < total && !done) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kPieceFrames, total - rendered));
      veltano_render(stream.get(), piece.data(), n);
      done = drain(stream.get(), drained.get(), events ? &*events : nullptr, dropped);
      // A finished stream's clock marks its last frame; the rest of the piece is padding.
      const size_t keep = done ? static_cast<size_t>(std::llround(drained[VELTANO_DRAIN_CLOCK] * kRate) -
                                                     static_cast<int64_t>(rendered))
                               : n;
      const std::span<const float> kept(piece.data(), keep);
      wav.append(kept);
      if (raw) raw->append(kept);
      rendered += n;
    }
    if (events) events->commit(dropped);
    if (raw) raw->commit();
    wav.commit();
  } catch (const std::invalid_argument& error) {
    return fail(2, error.what());
  } catch (const std::runtime_error& error) {
    return fail(1, error.what());
  }
  return 0;
}
