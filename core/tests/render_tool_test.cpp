// veltano-render as a musician runs it: a packet file in, a WAV file (and events) out, and one
// clear line with status 2 for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "expected_output.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status;
  std::string errors;
};

class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veltano-render-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }

  ToolRun run(const std::string& arguments) {
    const std::string errors = path("stderr.txt");
    const std::string command = std::string(VELTANO_RENDER_TOOL) + " " + arguments + " 2>" + errors;
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(errors).rdbuf();
    return {WEXITSTATUS(status), text.str()};
  }

  fs::path dir_;
};

std::string read_all(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

TEST_F(RenderTool, RendersTheDefaultPatternToWavAndEvents) {
  const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
  const ToolRun result = run("--packet " + packet + " --seconds 2.25 --out " + path("click.wav") +
                             " --events " + path("events.json"));
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string wav = read_all(path("click.wav"));
  ASSERT_EQ(wav.size(), 44u + 2 * 108000);
  EXPECT_EQ(wav.substr(0, 44), veltano::render_tool::wav_header(108000));
  // The first click's samples: 32767 × the volume-scaled, limited bank value, truncated toward 0.
  // The click is the accent (slot 2) of the track's sound 0 at gain 0.9, played at volume 0.78.
  const auto reference = veltano::testing::expected_output({{0, 2, 0.96 * 0.9}}, 64, 0.78f);
  for (size_t f = 0; f < reference.size(); ++f) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * f]) | (wav[45 + 2 * f] << 8));
    ASSERT_EQ(sample, static_cast<int16_t>(32767.0f * reference[f])) << "sample " << f;
  }

  const auto events = nlohmann::json::parse(read_all(path("events.json")));
  EXPECT_EQ(events["dropped"], 0);
  ASSERT_EQ(events["events"].size(), 5u);
  EXPECT_EQ(events["events"][4], nlohmann::json::parse("[1, 2.0, 1, 0, 0.5, 120.0]"));
}

TEST_F(RenderTool, StopsWhereAFinishedStreamEnds) {
  const std::string packet =
      file("song.json", "[1,1200,4,1,1,50,0,0,1,0,0,12345,1,0,0,1,86,0,0,1,4000,0,1]");
  ASSERT_EQ(run("--packet " + packet + " --seconds 10 --out " + path("one-bar.wav") + " --events " +
                path("events.json"))
                .status,
            0);
  EXPECT_EQ(read_all(path("one-bar.wav")).size(), 44u + 2 * 96000);
  const auto events = nlohmann::json::parse(read_all(path("events.json")))["events"];
  EXPECT_EQ(events.back(), nlohmann::json::parse("[2, 2.0, 0, 0, 0.0, 0.0]"));
}

TEST_F(RenderTool, BadInputIsRefusedWithStatusTwoAndNothingWritten) {
  const std::string good =
      file("good.json", "[1,1200,4,1,1,50,0,0,1,0,0,12345,1,0,0,1,86,0,0,1,4000,0,0]");
  const std::string out = " --out " + path("out.wav");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"--packet " + path("missing.json") + " --seconds 1" + out, "cannot read"},
      {"--packet " + file("text.json", "not json") + " --seconds 1" + out, "not valid JSON"},
      {"--packet " + file("object.json", "{\"a\": 1}") + " --seconds 1" + out, "JSON array"},
      {"--packet " + file("strings.json", "[1, \"2\"]") + " --seconds 1" + out, "finite numbers"},
      {"--packet " + file("invalid.json", "[1, 2, 3]") + " --seconds 1" + out, "invalid packet"},
      {"--packet " + good + " --seconds 0" + out, "--seconds"},
      {"--packet " + good + " --seconds abc" + out, "--seconds"},
      {"--packet " + good + " --seconds 1 --limit -1" + out, "--limit"},
      {"--packet " + good + " --seconds 1 --volume 2" + out, "--volume"},
      {"--packet " + good + " --seconds 1 --speed 2" + out, "unknown option"},
      {"--packet " + good + out, "required"},
      {"--packet " + good + " --seconds", "needs a value"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("veltano-render: "), 0u) << result.errors;
    EXPECT_FALSE(fs::exists(path("out.wav"))) << c.arguments;
  }
}

}  // namespace
