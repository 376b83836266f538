// The events file streams its rows, but must read exactly as the whole document the JSON library
// writes in one go: short files, and files long enough to pass through the temporary file.
#include "events_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Event i as the engine would drain it: steps at odd frame times, count-in bars, song changes.
std::array<double, 6> event(size_t i) {
  if (i % 997 == 5) return {5, static_cast<double>(i) / 48000, static_cast<double>(i % 3), 0, 0, 0};
  return {1,
          static_cast<double>(i * 4471) / 48000,
          static_cast<double>(i / 7) - 2,
          static_cast<double>(i % 7),
          1237.0 / 48000,
          87.3 + static_cast<double>(i % 13)};
}

TEST(EventsFile, ReadsAsTheWholeDocumentAtAnyLength) {
  struct Case {
    size_t events;
    uint64_t dropped;
  };
  // 60 000 rows make about 2.5 MB of text: two trips through the temporary file.
  const Case cases[] = {{0, 0}, {1, 0}, {40, 17}, {60000, 3}};
  const fs::path path =
      fs::temp_directory_path() / ("veltano-events-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    nlohmann::json rows = nlohmann::json::array();
    {
      veltano::render_tool::EventsFile file(path.string());
      for (size_t i = 0; i < c.events; ++i) {
        const std::array<double, 6> e = event(i);
        file.add(e);
        rows.push_back({static_cast<int64_t>(e[0]), e[1], static_cast<int64_t>(e[2]),
                        static_cast<int64_t>(e[3]), e[4], e[5]});
      }
      file.commit(c.dropped);
    }
    const std::string expected =
        nlohmann::json{{"events", rows}, {"dropped", c.dropped}}.dump() + "\n";
    const std::string written = read_all(path);
    const size_t at = static_cast<size_t>(
        std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
        written.begin());
    EXPECT_TRUE(written == expected)
        << c.events << " events, first difference at byte " << at << ": '" << written.substr(at, 40)
        << "' instead of '" << expected.substr(at, 40) << "'";
  }
  fs::remove(path);
}

}  // namespace
