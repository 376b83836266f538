// Which sink the web view's audio would get, asked of GStreamer on this machine: the test script's
// private PulseAudio server, then no server (neither PulseAudio nor JACK) and an ALSA without a
// device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/web_audio_output.h"

namespace veltano::platform {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WebAudioOutput, ReachesTheServersSinkAndNothingWithoutAServerOrADevice) {
  ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run inside scripts/with-audio-server";
  EXPECT_TRUE(web_audio_reaches_a_device()) << "the null sink of the private server";

  const std::filesystem::path folder = ::testing::TempDir();
  const std::filesystem::path no_devices = folder / "no-devices.conf";
  // The default device is a card that does not exist, whatever cards the machine has.
  std::ofstream(no_devices) << "pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n";
  {
    const Environment no_server("PULSE_SERVER", "unix:" + (folder / "no-server").string());
    const Environment no_alsa_devices("ALSA_CONFIG_PATH", no_devices.string());
    // A JACK server is an output too; the test script may run one for the MIDI tests.
    const Environment no_jack_server("JACK_DEFAULT_SERVER", "veltano-no-server");
    const Environment no_jack_start("JACK_NO_START_SERVER", "1");
    EXPECT_FALSE(web_audio_reaches_a_device()) << "only the fake sink is left";
  }
  EXPECT_TRUE(web_audio_reaches_a_device()) << "asked anew each time";
  std::filesystem::remove(no_devices);
}

}  // namespace
}  // namespace veltano::platform
