// Rendering runs on the audio thread, where a heap allocation can stall the output. Every
// allocation in this binary is counted, and rendering must make none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "rendered_stream.h"
#include "song_packet.h"

namespace {
std::atomic<size_t> allocations{0};
}

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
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

  const size_t before = allocations.load();
  for (int piece = 0; piece < 48000 * 40 / 512; ++piece) {
    veltano_render(stream.get(), out.data(), out.size());
    veltano_render(single.get(), out.data(), out.size());
    if (piece == 100) veltano_jump(stream.get(), 1);
    if (piece == 200) veltano_change(single.get(), change.data(), change.size());
    if (piece == 300) veltano_volume(single.get(), 0.3f);
    veltano_drain(stream.get(), drained.data(), 128);
  }
  EXPECT_EQ(allocations.load() - before, 0u);
}

}  // namespace
}  // namespace veltano
