// veltano-render as a musician runs it: a packet file in, a WAV file (and events) out, and one
// clear line with status 2 for bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "tool_test.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;
using veltano::testing::ToolRun;
using veltano::testing::ToolTest;

class RenderTool : public ToolTest {
 protected:
  RenderTool() : ToolTest("veltano-render-test", VELTANO_RENDER_TOOL) {}

  // Partial files beside `target` (TARGET.XXXXXX.partial).
  std::vector<fs::path> partials_of(const std::string& target) {
    std::vector<fs::path> found;
    const std::string prefix = fs::path(target).filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(dir())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".partial")) found.push_back(entry.path());
    }
    return found;
  }
};

// A file that cannot be opened reads as an empty string, so callers notice it by the size or
// content they expect.
std::string read_all(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The file's SHA-256 in hex, from coreutils, so a digest can be checked by hand the same way.
std::string sha256(const std::string& path) {
  const std::string command = "sha256sum '" + path + "'";
  std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen(command.c_str(), "r"), &::pclose);
  // A digest is 64 hex digits; the 65th byte stays zero and ends the string.
  char digest[65] = {};
  // sha256sum prints the digest first. With no such file it prints none, and the text returned
  // here can equal no digest, so the comparison fails with the path in its message.
  if (!pipe || std::fread(digest, 1, 64, pipe.get()) != 64) return "sha256sum failed on " + path;
  return digest;
}

TEST_F(RenderTool, RendersTheDefaultPatternToWavAndEvents) {
  const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
  const ToolRun result = run("--packet " + packet + " --seconds 2.25 --out " + path("click.wav") +
                             " --events " + path("events.json"));
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string wav = read_all(path("click.wav"));
  // 2.25 s at 48000 samples a second is 108000 samples of two bytes each, after a header of 44
  // bytes.
  ASSERT_EQ(wav.size(), 44u + 2 * 108000);
  EXPECT_EQ(wav.substr(0, 44), veltano::render_tool::wav_header(108000));
  // The first click's samples: 32767 × the volume-scaled, limited bank value, truncated toward 0.
  // The click is the accent (slot 2) of the track's sound 0 at gain 0.9, played at volume 0.78.
  const auto reference = veltano::testing::expected_output({{0, 2, 0.96 * 0.9}}, 64, 0.78f);
  for (size_t f = 0; f < reference.size(); ++f) {
    // Samples are stored low byte first. The low byte is made unsigned before joining, since a
    // negative char would spread its sign bits over the high byte.
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * f]) | (wav[45 + 2 * f] << 8));
    ASSERT_EQ(sample, static_cast<int16_t>(32767.0f * reference[f])) << "sample " << f;
  }

  const auto events = nlohmann::json::parse(read_all(path("events.json")));
  EXPECT_EQ(events["dropped"], 0);
  // At 120 bpm the beats are 0.5 s apart, so 0, 0.5, 1, 1.5 and 2 s fall within the 2.25 s
  // rendered.
  ASSERT_EQ(events["events"].size(), 5u);
  EXPECT_EQ(events["events"][4], nlohmann::json::parse("[1, 2.0, 1, 0, 0.5, 120.0]"));
}

TEST_F(RenderTool, StopsWhereAFinishedStreamEnds) {
  // Four steps at 120 bpm last 4 × 0.5 = 2 s. The final 1 makes the song end after one bar; the
  // otherwise equal packet in the bad input test has 0 there.
  const std::string packet =
      file("song.json", "[1,1200,4,1,1,50,0,0,1,0,0,12345,1,0,0,1,86,0,0,1,4000,0,1]");
  ASSERT_EQ(run("--packet " + packet + " --seconds 10 --out " + path("one-bar.wav") + " --events " +
                path("events.json"))
                .status,
            0);
  // Although 10 s were asked for, the file holds only 2 × 48000 = 96000 samples.
  EXPECT_EQ(read_all(path("one-bar.wav")).size(), 44u + 2 * 96000);
  const auto events = nlohmann::json::parse(read_all(path("events.json")))["events"];
  // The last event marks the end, at 2 s, with its remaining fields zero.
  EXPECT_EQ(events.back(), nlohmann::json::parse("[2, 2.0, 0, 0, 0.0, 0.0]"));
}

// Digests of what the tool wrote before its output path was rebuilt for speed: every byte of the
// WAV, the events and the raw samples must stay the same. Heavy song: past two 1 MiB blocks. The
// heavy and densest songs' samples were taken again once every sample summed its voices in the
// order they started (they moved by at most 4.2e-6, float rounding only).
TEST_F(RenderTool, OutputBytesStayTheSameForEverySong) {
  struct Case {
    std::string song;
    std::string arguments;
    std::string wav, events, samples;  // SHA-256
  };
  const Case cases[] = {
      {"default-pattern", "--seconds 3.7",
       "36d876bc185822849ca57004c7681df238e468423face3ca1ab113667e4f2a04",
       "412ba6ae57f5dddd02711210340959e7ff4db1fd74f3b3124655a73881d1408b",
       "4657a130a57921e1a6a664ee2af9140df6b25a3e7436d3da0a01e9adeac6b24e"},
      {"heavy-song", "--seconds 25 --volume 0.5",
       "6e53302a53b633b8f9ed193ec44090ff7551cdd1a3d521ea7cf402bedc83eb45",
       "0b56195c6a4de281db8df0fee799bf65538007d675b6790f9f2600dd77e6fe4e",
       "76f950b9be2c062f84dd0e7ef55157e562ac2117258e4233a79ac32a5614cfa6"},
      {"densest-song", "--seconds 6 --limit 3",
       "6667d27c2e29b859f1acdd0147a6d52e314f91b4fd6fd8161d4b9b2e781bdd91",
       "194968558279937bf47c35e1e1b1a7862f9f30ec2c7ea0d0c134eb42f813cd4e",
       "f17f4daa32773a32d27d70d02ecad90c647e865778a8cd8a1e36fa6b51601156"},
  };
  for (const Case& c : cases) {
    const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/" + c.song + ".json";
    const std::string common = "--packet " + packet + " " + c.arguments;
    ToolRun result = run(common + " --out " + path("alone.wav"));
    ASSERT_EQ(result.status, 0) << c.song << ": " << result.errors;
    result = run(common + " --out " + path("click.wav") + " --events " + path("events.json") +
                 " --samples " + path("samples.f32"));
    ASSERT_EQ(result.status, 0) << c.song << ": " << result.errors;
    EXPECT_EQ(sha256(path("alone.wav")), c.wav) << c.song;
    EXPECT_EQ(sha256(path("click.wav")), c.wav) << c.song;
    EXPECT_EQ(sha256(path("events.json")), c.events) << c.song;
    EXPECT_EQ(sha256(path("samples.f32")), c.samples) << c.song;
  }
}

// Each case has one fault and must end with status 2, a message naming the fault and no output
// file.
TEST_F(RenderTool, BadInputIsRefusedWithStatusTwoAndNothingWritten) {
  // This packet is valid, so in the cases that use it only the options can be the reason for
  // refusal.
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
      {"--packet " + file("huge.json", "[1e400, 1200, 4]") + " --seconds 1" + out, "too large for a double"},
      {"--packet " + file("tiny.json", "[-1e400]") + " --seconds 1" + out, "too large for a double"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    // Position 0 means that the message starts with the tool's name. Together with the single
    // newline checked next, this rules out a usage text printed along with the error.
    EXPECT_EQ(result.errors.find("veltano-render: "), 0u) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << "one line: " << result.errors;
    EXPECT_FALSE(fs::exists(path("out.wav"))) << c.arguments;
  }
}

TEST_F(RenderTool, UsageOnlyForHelpOrNoArguments) {
  // Help that was asked for goes to standard output with status 0. The same text goes to standard
  // error with status 2 when no arguments are given.
  const ToolRun help = run("--help >" + path("stdout.txt"));
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(read_all(path("stdout.txt")).find("usage: veltano-render --packet FILE"), 0u);
  const ToolRun none = run("");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.errors.find("usage: veltano-render --packet FILE"), 0u) << none.errors;
}

TEST_F(RenderTool, ATargetThatIsNotARegularFileIsRefused) {
  const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
  fs::create_directory(path("folder"));
  // Opening a pipe that has no reader for writing would block, so the tool has to look at the kind
  // of target before it opens it, or this test would hang.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // A link to a device: the check has to follow the link to see that the target is no regular
  // file.
  fs::create_symlink("/dev/null", path("null"));
  struct Case {
    std::string option, target;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"--out", path("folder"), fs::file_type::directory},
      {"--out", path("pipe"), fs::file_type::fifo},
      {"--out", path("null"), fs::file_type::character},
      {"--events", path("folder"), fs::file_type::directory},
      {"--samples", path("null"), fs::file_type::character},
  };
  for (const Case& c : cases) {
    // An output file is always required, so cases about another option add an ordinary one. That
    // file must not appear either, so a bad events or samples target has to stop the whole run.
    const std::string out = c.option == "--out" ? "" : " --out " + path("out.wav");
    const ToolRun result = run("--packet " + packet + " --seconds 1" + out + " " + c.option + " " + c.target);
    EXPECT_EQ(result.status, 2) << c.target;
    EXPECT_EQ(result.errors, "veltano-render: " + c.target + " exists and is not a regular file\n");
    // The refused target must still be what it was; fs::status follows links, so the link to
    // /dev/null reports a character device.
    EXPECT_EQ(fs::status(c.target).type(), c.kind) << c.target;
    EXPECT_FALSE(fs::exists(path("out.wav")));
  }
  // The link itself must be left in place too, not replaced by a file.
  EXPECT_TRUE(fs::is_symlink(path("null")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(RenderTool, APlantedLinkBesideTheTargetIsNotWrittenThrough) {
  const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
  // Both links below lead to this file, so its text shows whether the tool wrote through either of
  // them.
  const std::string victim = file("victim.txt", "keep me");
  fs::create_symlink(victim, path("out.wav.partial"));
  fs::create_symlink(victim, path("out.json.partial"));
  const ToolRun result =
      run("--packet " + packet + " --seconds 1 --out " + path("out.wav") + " --events " + path("out.json"));
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(read_all(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(path("out.wav.partial")));
  EXPECT_EQ(read_all(path("out.wav")).substr(0, 4), "RIFF");
  // The planted link itself matches the pattern for partial files, so a count of 1 means that the
  // tool left none of its own.
  EXPECT_EQ(partials_of(path("out.wav")).size(), 1u);  // only the planted link is left
}

TEST_F(RenderTool, AnInterruptedRenderRemovesItsPartialFiles) {
  const std::string packet = std::string(VELTANO_SOURCE_DIR) + "/core/songs/default-pattern.json";
  // Both signals use the same directory, so the second round also relies on the first having left
  // no partial file: the wait below expects exactly one.
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // Started directly and not through run(), so that the process id is the tool's own and the
    // signal reaches it and not a shell. At 40000 s the WAV would take 3.84 GB, which leaves ample
    // time to interrupt it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(VELTANO_RENDER_TOOL, VELTANO_RENDER_TOOL, "--packet", packet.c_str(), "--seconds", "40000", "--out",
              path("long.wav").c_str(), "--events", path("long.json").c_str(), nullptr);
      ::_exit(127);
    }
    // The render is under way once its output has grown past the header.
    auto under_way = [&] {
      const auto partials = partials_of(path("long.wav"));
      return partials.size() == 1 && fs::file_size(partials[0]) >= (1u << 20);
    };
    while (!under_way()) {
      // Zero means that the child is still running. If it has ended early, for instance because it
      // could not be started, the assertion leaves the loop, which would otherwise wait forever
      // for the file to grow.
      ASSERT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the render ended by itself";
      ::usleep(1000);
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The tool must die from the signal itself, as its parent would expect; removing the files and
    // then exiting with an ordinary status would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_TRUE(partials_of(path("long.wav")).empty());
    EXPECT_TRUE(partials_of(path("long.json")).empty());
    // The final name must not exist either, since it would pass a cut-off render for a finished
    // one.
    EXPECT_FALSE(fs::exists(path("long.wav")));
  }
}

}  // namespace
