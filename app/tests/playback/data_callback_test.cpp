// The audio thread's data callback: what it writes and reports, and that it neither allocates
// nor locks. Global operator new and pthread_mutex_lock are counted in this binary.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "playback/engine.h"
#include "song_packet.h"
#include "veltano/native_bank.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
}  // namespace

void* operator new(size_t size) {
  allocations++;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  static const auto real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  locks++;
  return real(mutex);
}

namespace veltano::playback {
namespace {

using platform::OutputError;
using platform::OutputTimes;

OwnedStream new_stream(const std::vector<double>& packet) {
  const auto bank = native_bank();
  return OwnedStream(veltano_new(packet.data(), packet.size(), bank.data(), bank.size(), 0));
}

// The same song under the heaviest load the packet allows: every row sounding every step.
std::vector<double> busy_song() {
  veltano::testing::SongSpec song;
  song.bpm10 = 4000;
  song.steps_per_bar = 32;
  song.div = 8;
  song.rows.clear();
  for (int row = 0; row < 16; ++row) song.rows.push_back({double(row), 1, std::vector<int>(32, 2)});
  return veltano::testing::pack(song);
}

TEST(DataCallbackTest, NeitherAllocatesNorLocks) {
  // The counters see what they count, so zero below means none happened.
  const long allocations_before = allocations;
  {
    auto kept = std::make_unique<int>(1);
    asm volatile("" : : "g"(kept.get()) : "memory");  // keeps the compiler from eliding it
  }
  EXPECT_EQ(allocations - allocations_before, 1);
  const long locks_before = locks;
  std::mutex mutex;
  mutex.lock();
  mutex.unlock();
  EXPECT_EQ(locks - locks_before, 1);

  for (const auto& packet : {veltano::testing::pack(veltano::testing::SongSpec{}), busy_song()}) {
    auto engine = std::make_shared<Engine>(new_stream(packet));
    ASSERT_NE(engine->stream(), nullptr);
    std::vector<float> buffer(2 * 1500);  // more than one piece per callback
    const long allocations_at = allocations;
    const long locks_at = locks;
    for (int i = 0; i < 200; ++i) {
      engine->on_data(buffer, {i * 0.03, i * 0.03 + 0.02});
      if (i % 50 == 0) engine->on_error(OutputError::xrun);
      if (i == 150) engine->on_error(OutputError::realtime_refused);
    }
    engine->on_error(OutputError::fatal);
    EXPECT_EQ(allocations - allocations_at, 0);
    EXPECT_EQ(locks - locks_at, 0);
    EXPECT_EQ(engine->callbacks(), 199u);
    EXPECT_EQ(engine->xruns(), 4u);
    EXPECT_TRUE(engine->fault());
  }
}

TEST(DataCallbackTest, RendersInPiecesToBothChannelsAfterASilentFirstBuffer) {
  const auto packet = veltano::testing::pack(veltano::testing::SongSpec{});
  Engine engine(new_stream(packet));
  const auto reference = new_stream(packet);
  float loudest = 0;
  for (size_t frames : {1300u, 1300u, 512u, 7u, 2048u}) {
    std::vector<float> buffer(2 * frames, 0.25f);
    engine.on_data(buffer, {0, 0.01});
    if (engine.callbacks() == 0) {
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float s) { return s == 0; }));
      continue;
    }
    // Rendering a buffer in 512-frame pieces gives what the stream gives for the same frames.
    std::vector<float> expected(frames);
    for (size_t done = 0; done < frames; done += 512) {
      veltano_render(reference.get(), expected.data() + done, std::min<size_t>(512, frames - done));
    }
    for (size_t i = 0; i < frames; ++i) {
      ASSERT_EQ(buffer[2 * i], expected[i]) << i;
      ASSERT_EQ(buffer[2 * i + 1], expected[i]) << i;
      loudest = std::max(loudest, std::fabs(expected[i]));
    }
  }
  EXPECT_EQ(engine.callbacks(), 4u);
  EXPECT_GT(loudest, 0.1f);
  EXPECT_EQ(engine.peak(), loudest);
}

TEST(DataCallbackTest, LatencyIsPlaybackMinusCallbackInMicrosecondsCapped) {
  struct Case {
    OutputTimes times;
    uint32_t micros;
  };
  const Case cases[] = {
      {{10.0, 10.0125}, 12500}, {{0, 0.999999}, 999999}, {{0, 3.5}, 1000000},
      {{2.0, 1.0}, 0},          {{0, NAN}, 0},
  };
  Engine engine(new_stream(veltano::testing::pack(veltano::testing::SongSpec{})));
  std::vector<float> buffer(2 * 64);
  engine.on_data(buffer, {});  // the silent first buffer reports nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times.playback);
    engine.on_data(buffer, c.times);
    EXPECT_NEAR(engine.latency_micros(), c.micros, 1);
  }
}

}  // namespace
}  // namespace veltano::playback
