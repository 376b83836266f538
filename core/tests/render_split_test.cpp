// The samples of a stream do not depend on how its frames are split into render calls: a player
// asks for whatever its device's period is, the web host for 128 frames at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "rendered_stream.h"
#include "song_packet.h"

namespace {

using veltano::testing::RenderedStream;

// Call sizes: one frame, either side of the engine's piece, a device period, a whole second;
// 0 stands for sizes drawn at random from 1 to 6000.
constexpr size_t kRandomSplit = 0;
constexpr size_t kSplits[] = {1, 127, 128, 4800, 48000, kRandomSplit};

std::vector<float> render_in_calls(const std::vector<double>& packet, size_t frames, size_t call,
                                   uint32_t seed) {
  RenderedStream stream(packet);
  EXPECT_TRUE(stream) << "the packet is refused";
  std::vector<float> out(frames);
  std::mt19937 sizes(seed);
  std::uniform_int_distribution<size_t> random_size(1, 6000);
  for (size_t at = 0; at < frames;) {
    const size_t n = std::min(call == kRandomSplit ? random_size(sizes) : call, frames - at);
    veltano_render(stream.get(), out.data() + at, n);
    at += n;
  }
  return out;
}

// Bit for bit: the first frame whose bits differ, with both values, or empty.
std::string first_change(const std::vector<float>& a, const std::vector<float>& b) {
  size_t count = 0;
  size_t first = a.size();
  for (size_t f = 0; f < a.size(); ++f) {
    if (std::memcmp(&a[f], &b[f], sizeof(float)) == 0) continue;
    if (count++ == 0) first = f;
  }
  if (count == 0) return "";
  return std::to_string(count) + " samples differ, the first at frame " + std::to_string(first) +
         " (" + std::to_string(a[first]) + " against " + std::to_string(b[first]) + ")";
}

void expect_split_free(const std::vector<double>& packet, size_t frames, const std::string& name) {
  const auto reference = render_in_calls(packet, frames, 128, 0);
  for (const size_t call : kSplits) {
    for (uint32_t seed = 1; seed <= (call == kRandomSplit ? 3u : 1u); ++seed) {
      const auto split = render_in_calls(packet, frames, call, seed);
      EXPECT_EQ(first_change(reference, split), "")
          << name << " in calls of "
          << (call == kRandomSplit ? "random sizes, seed " + std::to_string(seed)
                                   : std::to_string(call) + " frames");
    }
  }
}

std::vector<double> song_file(const std::string& name) {
  std::ifstream file(std::string(VELTANO_SOURCE_DIR) + "/core/songs/" + name + ".json");
  return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}))
      .get<std::vector<double>>();
}

TEST(RenderSplit, EveryShippedSongGivesTheSameSamplesForAnySplit) {
  for (const char* name : {"default-pattern", "heavy-song", "densest-song"}) {
    expect_split_free(song_file(name), 15 * 48000, name);
  }
}

// Songs of random fields, many of them dense, some as setlists whose songs end on an end bar.
veltano::testing::SongSpec random_song(std::mt19937& random) {
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const double units[] = {0.0625, 0.125, 0.25, 0.5, 1, 2};
  veltano::testing::SongSpec song;
  song.level = pick(20, 100) / 100.0;
  song.bpm10 = pick(300, 4000);
  song.steps_per_bar = pick(1, 32);
  song.unit_factor = units[pick(0, 5)];
  song.div = pick(1, 8);
  song.swing = pick(50, 75);
  song.count = pick(0, 2);
  song.poly_a = pick(0, 16);
  song.poly_b = pick(1, 8);
  song.gap = pick(0, 1) ? pick(2, 5) : 0;
  song.random = pick(0, 1) ? pick(0, 60) : 0;
  song.seed = pick(0, 100000);
  song.rows.clear();
  for (int r = pick(1, 16); r > 0; --r) {
    veltano::testing::RowSpec row{static_cast<double>(pick(0, 49)), pick(0, 100) / 100.0, {}};
    for (int s = 0; s < song.steps_per_bar; ++s) row.steps.push_back(pick(0, 2));
    song.rows.push_back(row);
  }
  song.ramp10 = pick(0, 1) ? pick(-50, 50) : 0;
  song.every = pick(1, 4);
  song.limit10 = song.ramp10 < 0 ? 300 : 4000;
  if (pick(0, 1)) {
    song.map.push_back(
        {0, static_cast<double>(pick(300, 4000)), static_cast<double>(pick(1, 12)), 8, 0b1001});
    song.map.push_back({1, static_cast<double>(pick(300, 4000)), 0, 0, 500000000});
    song.map.push_back(
        {2, static_cast<double>(pick(300, 4000)), static_cast<double>(pick(1, 7)), 4, 0});
  }
  return song;
}

TEST(RenderSplit, RandomSongsAndSetlistsGiveTheSameSamplesForAnySplit) {
  std::mt19937 random(20250601);
  for (int c = 0; c < 12; ++c) {
    auto first = random_song(random);
    std::vector<double> packet;
    if (c % 3 == 2) {
      first.end = 2;
      auto second = random_song(random);
      second.end = 3;
      packet = veltano::testing::pack({first, second, random_song(random)});
    } else {
      packet = veltano::testing::pack(first);
    }
    expect_split_free(packet, 8 * 48000, "random song " + std::to_string(c));
  }
}

}  // namespace
