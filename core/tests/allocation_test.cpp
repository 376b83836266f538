// Rendering runs on the audio thread, where a heap allocation can stall the output. Every
// allocation in this binary is counted, and rendering must make none.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "analysis/attacks.h"
#include "analysis/motion_tracker.h"
#include "motion_scene.h"
#include "analysis/click_file.h"
#include "analysis/click_text.h"
#include "analysis/track_analysis.h"
#include "analysis/track_stretch.h"
#include "rendered_stream.h"
#include "signals.h"
#include "song_packet.h"

namespace {
// Every thread in the binary may allocate, so the counter is atomic. Relaxed order is enough,
// because the count is a plain tally and no other data is published through it.
std::atomic<size_t> allocations{0};
}

// Replaces the global form for the whole binary. The standard library's default new[] and nothrow
// forms forward here, so they are counted too, while direct calls to malloc are not.
void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for zero bytes must still give a non-null pointer. malloc(0) may return null, which
  // would be taken for exhausted memory and throw.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}

namespace veltano {
namespace {

using testing::pack;
using testing::SongSpec;

TEST(Allocation, RenderAllocatesNothing) {
  SongSpec busy{.bpm10 = 2400,
                .div = 4,
                .swing = 60,
                .count = 1,
                .poly_a = 5,
                .poly_b = 4,
                .gap = 3,
                .random = 20,
                .rows = {{0, 1, {2, 1, 1, 1}}, {12, 0.5, {1, 0, 1, 1}}},
                .ramp10 = 20,
                .every = 1,
                .limit10 = 3000,
                .end = 6,
                .map = {{0, 1200, 4, 4, 0b100}, {1, 1500, 0, 1, 300000000}, {2, 900, 3, 8, 0}}};
  const auto setlist = pack({busy, SongSpec{.end = 2}, busy});
  testing::RenderedStream stream(setlist, 30);
  ASSERT_TRUE(stream);
  const auto change = pack(SongSpec{.bpm10 = 1800, .div = 3});
  testing::RenderedStream single(pack(busy));
  std::vector<float> out(512);
  std::vector<double> drained(4 + 6 * 128);

  // Packing, stream creation and the two buffers have allocated by now, so only what the loop does
  // is counted.
  const size_t before = allocations.load();
  for (int piece = 0; piece < 48000 * 40 / 512; ++piece) {
    veltano_render(stream.get(), out.data(), out.size());
    veltano_render(single.get(), out.data(), out.size());
    // The control calls sit inside the counted span: neither they nor the rendering that follows
    // them may allocate.
    if (piece == 100) veltano_jump(stream.get(), 1);
    if (piece == 200) veltano_change(single.get(), change.data(), change.size());
    if (piece == 300) veltano_volume(single.get(), 0.3f);
    veltano_drain(stream.get(), drained.data(), 128);
  }
  EXPECT_EQ(allocations.load() - before, 0u);
}

// Counts onsets without keeping them, since a growing vector here would add its own allocations to
// the total.
class CountedOnsets final : public analysis::OnsetHost {
 public:
  double ticket() const override { return 3; }
  void post(const analysis::OnsetMessage&) override { ++count; }
  size_t count = 0;
};

TEST(Allocation, ListeningAllocatesNothing) {
  using analysis::Instrument;
  const auto bank = testing::bank_at(96000);
  testing::Signal signal(96000, 6);
  for (int i = 0; i < 10; ++i) {
    signal.click(0.3 + 0.55 * i, bank, static_cast<size_t>(5 * i), 0.4);
    signal.tone(0.5 + 0.55 * i, 196, 0.3, 10, 6, 0.001).noise(0.75 + 0.55 * i, 0.02, 20, 0.05);
  }
  auto attacks =
      std::make_unique<analysis::Attacks>(analysis::Bank(bank.data(), kBankSamples), 96000);
  CountedOnsets host;

  const size_t before = allocations.load();
  for (const Instrument instrument : {Instrument::kPiano, Instrument::kGuitar, Instrument::kViolin,
                                      Instrument::kDrums, Instrument::kBass}) {
    attacks->reset(instrument, 0);
    for (size_t f = 0; f + 128 <= signal.samples.size(); f += 128) {
      attacks->consume(std::span(signal.samples.data() + f, 128), host, f / 96000.0);
      // 96000 is 750 blocks of 128, so the loop hits it exactly, and prepare runs once for each
      // instrument, one second into the signal.
      if (f == 96000) attacks->prepare(analysis::Bank(bank.data(), kBankSamples));
    }
  }
  EXPECT_EQ(allocations.load() - before, 0u);
  // Without this check a picker that found nothing would pass for one that does not allocate.
  EXPECT_GT(host.count, 50u) << "the signal has onsets for every class";
}

// The camera view hands over 60 frames a second; only the first of a size may take memory.
TEST(Allocation, MotionTrackingAllocatesOnlyForANewSize) {
  const testing::MotionScene scene(224, 126);
  std::vector<testing::SceneFrame> frames;
  for (int i = 0; i < 120; ++i) {
    // Strokes of three frames; a smaller picture and a late frame in between reset the tracker.
    const int drop = 4 * std::min(i % 8, 3);
    frames.push_back(
        {.time = i * 16.7 + (i >= 90 ? 300 : 0), .fingers = {{.x = 86, .y = 24 + drop}}});
    if (i >= 40 && i < 50) {
      frames.back().width = 160;
      frames.back().height = 90;
    }
  }
  std::vector<std::vector<uint8_t>> pictures;
  for (const auto& frame : frames) pictures.push_back(scene.render(frame));
  analysis::HeapGreyRoom room;
  analysis::MotionTracker tracker(room);
  tracker.frame(pictures[0], 224, 126, frames[0].time);

  size_t strokes = 0;
  const size_t before = allocations.load();
  for (size_t i = 1; i < frames.size(); ++i) {
    const int w = frames[i].width > 0 ? frames[i].width : 224;
    const int h = frames[i].height > 0 ? frames[i].height : 126;
    if (tracker.frame(pictures[i], w, h, frames[i].time)) ++strokes;
  }
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_GT(strokes, 8u) << "the frames hold strokes";
}

TEST(Allocation, ClickAndTrackWorkAllocatesNothing) {
  // A 16-bit mono WAV of a decaying tone, 0.1 s at 44.1 kHz.
  std::vector<uint8_t> file = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                               'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                               1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,   2,
                               0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
  for (int i = 0; i < 4410; ++i) {
    const auto v = static_cast<int16_t>(20000 * std::exp(-i / 400.0) * std::sin(i * 0.2));
    file.push_back(static_cast<uint8_t>(v & 0xFF));
    file.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  const auto put = [&file](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) file[at + b] = static_cast<uint8_t>(v >> (8 * b));
  };
  put(4, static_cast<uint32_t>(file.size() - 8));
  put(40, static_cast<uint32_t>(file.size() - 44));
  std::vector<float> mono(file.size());
  std::vector<char> text(analysis::kClickTextMax);
  std::vector<float> clip(analysis::kClickSamples);

  const testing::Signal track = [] {
    testing::Signal s(22050, 12);
    for (double t = 0.2; t < 11.5; t += 0.5) s.noise(t, 0.5, 30, 0.1);
    return s;
  }();
  const auto scratch = std::make_unique<analysis::TrackScratch>();
  std::vector<float> left(30000), right(30000);
  const std::span<const float> in[2] = {std::span(track.samples).first(24000),
                                        std::span(track.samples).subspan(24000, 24000)};
  const std::span<float> out[2] = {left, right};
  std::vector<double> window(analysis::stretch_window(22050));

  const size_t before = allocations.load();
  const auto read = analysis::parseClickFile(file, mono);
  ASSERT_TRUE(read);
  const auto length =
      analysis::encodeClick(std::span<const float>(mono.data(), read->frames), read->rate, text);
  ASSERT_TRUE(length);
  ASSERT_TRUE(analysis::decodeClick(std::string_view(text.data(), *length), 96000, clip));
  const auto analysed = analysis::analyseTrack(track.samples, track.rate, *scratch);
  ASSERT_TRUE(analysed.bpm);
  ASSERT_TRUE(analysis::stretchTrack(in, track.rate, 30000, out, window));
  analysis::fadeTrackEnds(left, track.rate);
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace veltano
