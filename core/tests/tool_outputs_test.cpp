// Every output of every command-line tool replaces its target under one rule: only a regular file
// is replaced, and the replacement keeps that file's mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "signals.h"
#include "tool_test.h"
#include "wav_bytes.h"

namespace {

namespace fs = std::filesystem;
using veltano::testing::ToolRun;
using veltano::testing::ToolTest;

struct Output {
  const char* name;  // for the failure message
  const char* tool;
  std::string arguments;  // everything but the output under test, which follows as "OPTION TARGET"
  const char* option;
};

class ToolOutputs : public ToolTest {
 protected:
  ToolOutputs() : ToolTest("veltano-tool-outputs") {}

  void SetUp() override {
    const veltano::testing::Signal quiet(48000, 0.2);
    file("in.wav", veltano::testing::wav_file(quiet, 1, {1, 16}));
    const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
    const std::string render = "--packet " + packet + " --seconds 0.5";
    const std::string listen = "--in " + path("in.wav") + " --instrument Piano";
    outputs_ = {
        {"render --out", VELTANO_RENDER_TOOL, render, "--out"},
        {"render --events", VELTANO_RENDER_TOOL, render + " --out " + path("side.wav"), "--events"},
        {"render --samples", VELTANO_RENDER_TOOL, render + " --out " + path("side.wav"),
         "--samples"},
        {"listen --out", VELTANO_LISTEN_TOOL, listen, "--out"},
        {"listen --pitch --out", VELTANO_LISTEN_TOOL, listen + " --pitch", "--out"},
    };
  }

  // Exit status and standard error of one run writing `output` to `target`.
  ToolRun run(const Output& output, const std::string& target) const {
    return run_command(std::string(output.tool) + " " + output.arguments + " " + output.option +
                       " " + target);
  }

  std::vector<Output> outputs_;
};

TEST_F(ToolOutputs, ATargetThatIsNotARegularFileIsLeftAsItIs) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  fs::create_symlink("/dev/null", path("null"));
  const struct {
    std::string target;
    fs::file_type kind;
  } targets[] = {
      {path("pipe"), fs::file_type::fifo},
      {path("folder"), fs::file_type::directory},
      {path("null"), fs::file_type::character},
  };
  for (const Output& output : outputs_) {
    for (const auto& t : targets) {
      const auto [status, errors] = run(output, t.target);
      const std::string tool = fs::path(output.tool).filename().string();
      EXPECT_EQ(status, 2) << output.name << " " << t.target;
      EXPECT_EQ(errors, tool + ": " + t.target + " exists and is not a regular file\n")
          << output.name;
      EXPECT_EQ(fs::status(t.target).type(), t.kind) << output.name << " " << t.target;
      EXPECT_TRUE(fs::is_empty(path("folder")));
    }
  }
  EXPECT_TRUE(fs::is_symlink(path("null")));
}

TEST_F(ToolOutputs, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const mode_t umask = ::umask(0);
  ::umask(umask);
  for (const Output& output : outputs_) {
    for (const mode_t mode : {0600, 0640, 0444}) {
      const std::string target = path("target");
      fs::remove(target);
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), mode), 0);
      const auto [status, errors] = run(output, target);
      ASSERT_EQ(status, 0) << output.name << ": " << errors;
      struct stat replaced {};
      ASSERT_EQ(::stat(target.c_str(), &replaced), 0);
      EXPECT_EQ(replaced.st_mode & 07777, mode) << output.name;
      EXPECT_GT(replaced.st_size, 3) << output.name << ": the old text is replaced";
    }
    const std::string fresh = path("fresh");
    fs::remove(fresh);
    ASSERT_EQ(run(output, fresh).status, 0) << output.name;
    struct stat created {};
    ASSERT_EQ(::stat(fresh.c_str(), &created), 0);
    EXPECT_EQ(created.st_mode & 07777, 0666 & ~umask) << output.name;
  }
}

}  // namespace
