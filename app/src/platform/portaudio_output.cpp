// Audio output through PortAudio's default output device.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "audio_output.h"

namespace veltano::platform {
namespace {

// PortAudio's start-up probe opens every device the ALSA configuration names and every host
// interface it was built with, JACK's too, though the player only ever opens the default ALSA
// output. The failures of that probe (no card behind a name, no JACK server, the ALSA "jack"
// device refusing a period size while a JACK server runs) say nothing about the player; the
// libraries' messages are held back while it runs and shown again after it, so a real error,
// opening or playing the stream, still reaches the terminal. PortAudio writes its own probe
// failures straight to the standard error with no hook, so that is closed for the probe too
// (a message another thread writes in those milliseconds is lost with them).
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}
void ignore_jack_message(const char*) {}
void print_jack_message(const char* message) { std::fprintf(stderr, "%s\n", message); }

class QuietProbe {
 public:
  QuietProbe() {
    snd_lib_error_set_handler(&ignore_alsa_message);
    jack_set_error_function(&ignore_jack_message);
    jack_set_info_function(&ignore_jack_message);
    std::fflush(stderr);
    saved_errors_ = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_errors_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietProbe() {
    std::fflush(stderr);
    if (saved_errors_ >= 0) {
      ::dup2(saved_errors_, STDERR_FILENO);
      ::close(saved_errors_);
    }
    snd_lib_error_set_handler(nullptr);
    jack_set_error_function(&print_jack_message);
    jack_set_info_function(&print_jack_message);
  }
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;

 private:
  int saved_errors_ = -1;
};

// PortAudio reads the device list when it is initialised, so each stream initialises it anew:
// a start then finds the default device as it is now, not as it was when the program began.
class Library {
 public:
  Library() {
    const QuietProbe quiet;
    ok_ = Pa_Initialize() == paNoError;
  }
  ~Library() {
    if (ok_) Pa_Terminate();
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class PortAudioOutput final : public AudioOutput {
 public:
  explicit PortAudioOutput(std::shared_ptr<OutputHandler> handler) : handler_(std::move(handler)) {}

  ~PortAudioOutput() override {
    if (stream_ == nullptr) return;
    stopping_.store(true);
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
  }

  bool start() {
    if (!library_.ok()) return false;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) return false;
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = kOutputChannels;
    parameters.sampleFormat = paFloat32;
    // The device's own default; the higher of its two suggestions rides out a busy machine
    // without underruns, and the interface compensates for the latency we report.
    parameters.suggestedLatency = info->defaultHighOutputLatency;
    if (Pa_OpenStream(&stream_, nullptr, &parameters, kOutputRate, paFramesPerBufferUnspecified,
                      paNoFlag, &PortAudioOutput::on_buffer, this) != paNoError) {
      stream_ = nullptr;
      return false;
    }
    if (Pa_SetStreamFinishedCallback(stream_, &PortAudioOutput::on_finished) != paNoError ||
        Pa_StartStream(stream_) != paNoError) {
      stopping_.store(true);
      Pa_CloseStream(stream_);
      stream_ = nullptr;
      return false;
    }
    return true;
  }

 private:
  // Audio thread.
  static int on_buffer(const void*, void* output, unsigned long frames,
                       const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags status,
                       void* user) {
    auto* self = static_cast<PortAudioOutput*>(user);
    if ((status & (paOutputUnderflow | paOutputOverflow)) != 0) {
      self->handler_->on_error(OutputError::xrun);
    }
    self->handler_->on_data({static_cast<float*>(output), frames * kOutputChannels},
                            {time->currentTime, time->outputBufferDacTime});
    return paContinue;
  }

  // A stream we did not stop has stopped on its own: the device is gone.
  static void on_finished(void* user) {
    auto* self = static_cast<PortAudioOutput*>(user);
    if (!self->stopping_.load()) self->handler_->on_error(OutputError::fatal);
  }

  Library library_;
  std::shared_ptr<OutputHandler> handler_;
  PaStream* stream_ = nullptr;
  std::atomic<bool> stopping_{false};
};

class PortAudioOutputs final : public AudioOutputFactory {
 public:
  std::unique_ptr<AudioOutput> start(std::shared_ptr<OutputHandler> handler) override {
    auto output = std::make_unique<PortAudioOutput>(std::move(handler));
    if (!output->start()) return nullptr;
    return output;
  }
};

}  // namespace

std::unique_ptr<AudioOutputFactory> portaudio_outputs() {
  return std::make_unique<PortAudioOutputs>();
}

}  // namespace veltano::platform
