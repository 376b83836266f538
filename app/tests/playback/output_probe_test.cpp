// The default output's start-up probe prints nothing; the audio libraries' own errors still do.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/audio_output.h"

namespace veltano::platform {
namespace {

// What `action` writes to the process's standard error.
std::string stderr_of(const std::function<void()>& action) {
  // Anything still buffered from before belongs to the real stderr, not to the capture.
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  // Redirecting the descriptor itself also catches what C libraries write, whichever stream or
  // call they use.
  dup2(fileno(capture), STDERR_FILENO);
  action();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  // The duplicated descriptor shares its file offset with the capture, so after the writes it
  // stands at the end.
  std::rewind(capture);
  for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

class Silence final : public OutputHandler {
 public:
  void on_data(std::span<float> interleaved, OutputTimes) noexcept override {
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
  }
  void on_error(OutputError) noexcept override {}
};

TEST(OutputProbe, StartingTheDefaultOutputPrintsNothing) {
  // An output that never started could print nothing too, so the start is checked separately.
  bool started = false;
  const std::string printed = stderr_of([&] {
    // Both objects are destroyed inside the captured action, output first, so messages from
    // closing down count as well.
    auto outputs = portaudio_outputs();
    auto output = outputs->start(std::make_shared<Silence>());
    started = output != nullptr;
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(printed, "");
}

TEST(OutputProbe, AfterTheProbeTheLibrariesReportTheirErrors) {
  // The returned output is dropped at once; only the probe's lasting effect on error reporting
  // matters here.
  portaudio_outputs()->start(std::make_shared<Silence>());
  const std::string alsa = stderr_of([] {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "veltano_no_such_device", SND_PCM_STREAM_PLAYBACK, 0) == 0) snd_pcm_close(pcm);
  });
  EXPECT_NE(alsa.find("veltano_no_such_device"), std::string::npos) << alsa;
  const std::string jack = stderr_of([] {
    jack_status_t status{};
    // With a server name that doesn't exist and JackNoStartServer, the open has nothing to connect
    // to and may not launch a server.
    setenv("JACK_DEFAULT_SERVER", "veltano_no_such_server", 1);
    if (jack_client_t* client = jack_client_open("veltano-test", JackNoStartServer, &status)) jack_client_close(client);
    unsetenv("JACK_DEFAULT_SERVER");
  });
  EXPECT_NE(jack, "");
}

}  // namespace
}  // namespace veltano::platform
