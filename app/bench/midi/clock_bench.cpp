// Not part of the test command. The MIDI clock as external gear sees it while the native player
// drives it, and the time from another program's note-on to its delivery to the page:
//   scripts/with-audio-server scripts/with-midi-server build/release/bin/midi_clock_bench [SECONDS]
// Pulse times are the JACK times of the frames the pulses arrive on (JACK's monotonic clock), and
// when the other program's process thread handled them: on a loaded machine the server's cycles run
// late and in bursts, and the cycle starts it measures no longer follow the monotonic clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "jack_peer.h"
#include "midi/service.h"
#include "playback/player.h"
#include "song_packet.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using veltano::midi::Service;
using veltano::testing::JackPeer;

// The system's ports, noting when each clock pulse is handed to the output port.
class TimedPorts final : public veltano::platform::MidiPorts {
 public:
  // Takes ownership of the wrapped ports but keeps only a reference to the vector of send times,
  // which must therefore outlive this object and each output it opens.
  TimedPorts(std::unique_ptr<MidiPorts> ports, std::vector<double>& sends) : ports_(std::move(ports)), sends_(sends) {}
  std::vector<veltano::platform::MidiDevice> find(veltano::platform::MidiDirection direction) override { return ports_->find(direction); }
  std::unique_ptr<veltano::platform::MidiInputPort> open_input(const std::string& identifier) override {
    return ports_->open_input(identifier);
  }
  std::unique_ptr<veltano::platform::MidiOutputPort> open_output(const std::string& identifier) override {
    return std::make_unique<Output>(ports_->open_output(identifier), sends_);
  }
  std::unique_ptr<veltano::platform::MidiDeviceWatch> watch(veltano::platform::MidiDirection direction, const std::string& identifier,
                                                           std::function<void()> removed) override {
    return std::make_unique<Watch>(ports_->watch(direction, identifier, std::move(removed)));
  }
  // The longest the worker spent in one look at the port list, in ms.
  static inline std::atomic<double> longest_poll{0};

 private:
  struct Output final : veltano::platform::MidiOutputPort {
    Output(std::unique_ptr<MidiOutputPort> port, std::vector<double>& sends) : port(std::move(port)), sends(sends) {}
    void send(std::span<const std::uint8_t> bytes) override {
      // A clock pulse is the single byte 0xF8, and any other message passes through untimed. The
      // time is taken before the wrapped port is called, so what that call costs does not show in
      // the figure.
      if (bytes.size() == 1 && bytes[0] == 0xF8) {
        sends.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
      }
      port->send(bytes);
    }
    std::unique_ptr<MidiOutputPort> port;
    std::vector<double>& sends;
  };
  struct Watch final : veltano::platform::MidiDeviceWatch {
    explicit Watch(std::unique_ptr<MidiDeviceWatch> watch) : watch(std::move(watch)) {}
    void poll() override {
      const auto start = std::chrono::steady_clock::now();
      watch->poll();
      const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // The maximum is kept across watches until clock_run takes it with exchange(0), so each
      // printed figure covers the time since the one before.
      if (took > longest_poll.load()) longest_poll.store(took);
    }
    std::unique_ptr<MidiDeviceWatch> watch;
  };
  std::unique_ptr<MidiPorts> ports_;
  std::vector<double>& sends_;
};

// Gives the id of the first port whose name begins with the client's name and the separator, or 0
// if there is none. Matching the separator too keeps a client whose name merely starts the same
// way from being picked. The callers also pass 0 for the direction they do not open.
std::uint32_t port_id(const json& list, const std::string& name) {
  for (const json& entry : list) {
    if (entry["name"].get<std::string>().starts_with(name + " · ")) return entry["id"];
  }
  return 0;
}

// Population standard deviation: the squares are divided by n, not n - 1. For 1 and 3 the mean is
// 2, the sum 2 and the result 1. The list must not be empty, since the mean divides by its size;
// the callers check that first.
double deviation(const std::vector<double>& values) {
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
  double sum = 0;
  for (const double v : values) sum += (v - mean) * (v - mean);
  return std::sqrt(sum / double(values.size()));
}

// Distance of each pulse from the straight line through all of them, in ms.
std::vector<double> residuals(const std::vector<double>& times) {
  // Least-squares fit of time against pulse index. The slope is the average interval, so a tempo
  // that is steady but slightly off adds nothing to the residuals, while drift and jitter do.
  // Times 0, 21, 40 give sx 3, sy 61, sxx 5, sxy 101, so slope 120 / 6 = 20, offset 1/3 and
  // residuals -0.333, +0.667, -0.333. At least two pulses are needed, or the divisor is 0.
  const double n = double(times.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    sx += double(i), sy += times[i], sxx += double(i) * double(i), sxy += double(i) * times[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  std::vector<double> out;
  for (std::size_t i = 0; i < times.size(); ++i) out.push_back(times[i] - (offset + slope * double(i)));
  return out;
}

// When the player says each step is heard, against where the step before it ended.
struct Steps {
  // Guards both fields: note() is called from the player's job callback, print() from the thread
  // that runs the benchmark.
  std::mutex mutex;
  std::vector<double> misses;  // ms
  // Where the last step ended, in ms on the steady clock; negative while there is no step to
  // compare with.
  double expected = -1;
  void note(const veltano::playback::BeatJob& beat) {
    // The reference is a time point, while offset and span are in seconds, hence the factor 1000.
    // A step at 1000 ms with a span of 0.125 s sets expected to 1125; if the next one is reported
    // at 1125.4, the miss is +0.4 ms.
    const double at = std::chrono::duration<double, std::milli>(beat.reference.time_since_epoch()).count() + beat.offset * 1000;
    std::lock_guard lock(mutex);
    // The first step of a run has no predecessor and records no miss, which is why print() shows
    // misses.size() + 1 steps.
    if (expected >= 0) misses.push_back(at - expected);
    expected = at + beat.span * 1000;
  }
  void print() {
    std::lock_guard lock(mutex);
    if (misses.empty()) return;
    std::size_t jumps = 0;
    for (const double miss : misses) jumps += std::abs(miss) >= 30;
    const auto [low, high] = std::minmax_element(misses.begin(), misses.end());
    std::printf("  steps as the player reports them: %zu, start against the last one's end sigma %.3f ms (%+.3f … %+.3f), %zu off by 30 ms or more\n",
                misses.size() + 1, deviation(misses), *low, *high, jumps);
    // Both are reset so that the next run's first step is not measured against the end of this
    // run.
    misses.clear();
    expected = -1;
  }
} steps;

// What the player's feed says of the audio output: underruns the server reported, and the output
// latency it gave (a change moves every later step by as much).
struct AudioHealth {
  std::mutex mutex;
  std::uint64_t xruns = 0;
  std::vector<double> latencies;  // ms, each value as it changed
  bool note(const nlohmann::ordered_json& packet) {
    std::lock_guard lock(mutex);
    // The packet's figure replaces the one held and is not added to it, so print() shows what the
    // last packet said.
    xruns = packet.value("xruns", std::uint64_t{0});
    const double latency = packet.value("latency", 0.0) * 1000;
    // Only repeats in a row are dropped: 10, 10, 12, 10 is kept as 10, 12, 10 and printed as 2
    // changes.
    if (latencies.empty() || latencies.back() != latency) latencies.push_back(latency);
    return true;
  }
  void print() {
    std::lock_guard lock(mutex);
    std::printf("  audio output: %llu underruns reported; output latency", static_cast<unsigned long long>(xruns));
    // At most eight values are printed, so an unsteady output does not flood the line; the count
    // of changes after them still covers the whole list.
    for (std::size_t i = 0; i < latencies.size() && i < 8; ++i) std::printf("%s %.3f", i == 0 ? "" : " →", latencies[i]);
    std::printf("%s ms (%zu changes)\n", latencies.size() > 8 ? " …" : "", latencies.empty() ? 0 : latencies.size() - 1);
  }
};

// Interval errors, distance from the straight line, and pulses missing or doubled.
void report(const char* where, const std::vector<double>& pulses, double bpm) {
  // Two pulses would give a single interval and a line that fits them exactly, so both deviations
  // would be 0 and say nothing.
  if (pulses.size() < 3) {
    std::printf("%s: only %zu pulses\n", where, pulses.size());
    return;
  }
  // MIDI clock runs at 24 pulses per quarter note: 20.833 ms apart at 120 bpm, 6.25 ms at 400 bpm.
  const double nominal = 60000 / bpm / 24;
  std::vector<double> errors;
  std::size_t missing = 0, doubled = 0;
  for (std::size_t i = 1; i < pulses.size(); ++i) {
    const double interval = pulses[i] - pulses[i - 1];
    errors.push_back(interval - nominal);
    // A gap of k nominal intervals means k - 1 pulses are missing. At 120 bpm a gap of 62.5 ms
    // rounds to 3 intervals, so 2 are counted. Beyond 1.5 intervals the rounding gives at least 2,
    // so the subtraction cannot go below 1.
    if (interval > 1.5 * nominal) missing += std::size_t(std::lround(interval / nominal)) - 1;
    if (interval < 0.5 * nominal) ++doubled;
  }
  const std::vector<double> off_line = residuals(pulses);
  const auto [low, high] = std::minmax_element(errors.begin(), errors.end());
  std::printf("%s: %6zu pulses %.3f ms apart; interval error sigma %.3f ms (%+.3f … %+.3f); sigma from the line %.3f ms; missing %zu, doubled %zu\n",
              where, pulses.size(), nominal, deviation(errors), *low, *high, deviation(off_line), missing, doubled);
}

// Opens a MIDI output to the peer, lets the player drive it for the given time, then compares
// three views of the same pulses: JACK cycle time, the peer's handling time and the moment of
// handing over to the port. The run number ties the stop to its start, so each call is given its
// own.
void clock_run(Service& service, std::vector<double>& sends, veltano::playback::Player& player, JackPeer& peer, double bpm, int seconds,
               std::uint32_t run) {
  const json ports = *service.request({{"action", "ports"}}, {});
  const auto session = service.request({{"action", "open"}, {"source", 0}, {"target", port_id(ports["outputs"], peer.input_name())}},
                                       [](const nlohmann::ordered_json&) { return true; });
  // A session alone is not enough: the song starts only once the peer sees the connection, so that
  // the first pulses have a receiver. The wait gives up after 5 s.
  if (!session || !peer.wait_connected(false, true, 5s)) {
    std::printf("clock %5.0f bpm: the MIDI output did not open\n", bpm);
    return;
  }
  // The peer's list and the send times keep growing from run to run, so the counts from before the
  // start mark where this run's entries begin.
  const std::size_t before = peer.received().size();
  const std::size_t sent_before = sends.size();
  AudioHealth audio;
  veltano::testing::SongSpec song;
  // The song packet holds the tempo in tenths of a bpm: 120 becomes 1200.
  song.bpm10 = bpm * 10;
  const bool started = player.request(veltano::playback::Start{.values = veltano::testing::pack(song),
                                                                .seconds = 0,
                                                                .run = run,
                                                                .feed = [&audio](const nlohmann::ordered_json& packet) { return audio.note(packet); },
                                                                .midi_session = session->get<std::uint32_t>()});
  if (!started) {
    std::printf("clock %5.0f bpm: the native player did not start\n", bpm);
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  player.request(veltano::playback::ControlRun{run, veltano::playback::Stop{}});
  // Leaves time for the last messages, the stop among them, to reach the peer before the port is
  // closed.
  std::this_thread::sleep_for(200ms);
  service.request({{"action", "close"}, {"id", *session}}, {});

  std::vector<double> pulses, handled;
  std::size_t starts = 0, stops = 0;
  const auto got = peer.received();
  for (std::size_t i = before; i < got.size(); ++i) {
    // An empty message counts as status 0, which matches none of the statuses tested below.
    const auto status = got[i].bytes.empty() ? 0 : got[i].bytes[0];
    // Both times are stored for the same pulse, so the two lists have equal length and can be
    // compared pulse by pulse. The peer's times are in microseconds.
    if (status == 0xF8) pulses.push_back(double(got[i].micros) / 1000), handled.push_back(double(got[i].handled) / 1000);
    starts += status == 0xFA, stops += status == 0xFC;
  }
  std::printf("clock %5.0f bpm over %3d s, %zu start, %zu stop:\n", bpm, seconds, starts, stops);
  report("  at the other program, JACK cycle times", pulses, bpm);
  report("  as the other program handled them      ", handled, bpm);
  // Copies this run's part of the send times. Reading the vector without a lock relies on the
  // worker adding no more pulses, which is why the session is closed first.
  report("  handed to the port, monotonic clock  ", std::vector<double>(sends.begin() + std::ptrdiff_t(sent_before), sends.end()), bpm);
  std::printf("  longest look at the port list by the device watch: %.3f ms\n", TimedPorts::longest_poll.exchange(0));
  audio.print();
  steps.print();
}

// Sends note-ons from the peer, notes when each reaches the event callback, and pairs the two
// lists by position to get the delays.
void input_latency(Service& service, JackPeer& peer) {
  std::mutex mutex;
  std::vector<double> delivered;  // ms on the server's clock
  const json ports = *service.request({{"action", "ports"}}, {});
  const auto session = service.request({{"action", "open"}, {"source", port_id(ports["inputs"], peer.output_name())}, {"target", 0}},
                                       [&](const nlohmann::ordered_json& event) {
                                         // The time is read before the lock is taken, so waiting
                                         // for the mutex does not count as latency.
                                         const double now = double(peer.now()) / 1000;
                                         std::lock_guard lock(mutex);
                                         // Events that do not carry closed as false are not
                                         // counted, since an extra entry would shift the pairing
                                         // below.
                                         if (event["closed"] == false) delivered.push_back(now);
                                         return true;
                                       });
  if (!session || !peer.wait_connected(true, false, 5s)) {
    std::printf("input: the MIDI input did not open\n");
    return;
  }
  const std::size_t before = peer.sent().size();
  constexpr int kNotes = 400;
  for (int i = 0; i < kNotes; ++i) {
    // A note-on for key 60 at velocity 100 on the first channel. At 23 ms apart, the 400 notes
    // take about 9.2 s.
    peer.send({0x90, 60, 100});
    std::this_thread::sleep_for(std::chrono::milliseconds(23));
  }
  std::this_thread::sleep_for(300ms);
  service.request({{"action", "close"}, {"id", *session}}, {});
  const auto sent = peer.sent();
  std::vector<double> latencies;
  std::lock_guard lock(mutex);
  // The i-th delivery is set against the i-th note sent since the session opened, which holds as
  // long as notes arrive once each and in order. The second condition keeps the index inside the
  // sent list.
  for (std::size_t i = 0; i < delivered.size() && before + i < sent.size(); ++i) {
    latencies.push_back(delivered[i] - double(sent[before + i].handled) / 1000);
  }
  if (latencies.empty()) {
    std::printf("input: nothing arrived\n");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  // Picks by rank from the sorted list: with 400 values the median is index 200 and the 95 %
  // figure index 380. The clamp keeps a share of 1 on the last value.
  const auto at = [&](double share) { return latencies[std::min(latencies.size() - 1, std::size_t(share * double(latencies.size())))]; };
  std::printf("input: %zu of %d note-ons on the events channel; from the sending process cycle to delivery (monotonic clock) median %.3f ms, 95%% %.3f ms, max %.3f ms\n",
              latencies.size(), kNotes, at(0.5), at(0.95), latencies.back());
}

}  // namespace

int main(int argc, char** argv) {
  // Applies to each of the two clock runs, not to the whole program. Text that is not a number
  // gives 0, so the song is stopped right after it starts.
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  std::unique_ptr<JackPeer> peer;
  try {
    peer = std::make_unique<JackPeer>("veltano-bench");
  } catch (const std::runtime_error&) {
    std::fprintf(stderr, "midi_clock_bench: no JACK server: run it under scripts/with-midi-server\n");
    return 2;
  }
  std::atomic<std::uint32_t> generation{0};
  // Declared before the service, whose ports hold a reference to it, so it is destroyed after
  // them.
  std::vector<double> sends;  // written on the worker only, read between runs
  Service service(generation, [&sends] { return std::make_unique<TimedPorts>(veltano::platform::rtmidi_ports(), sends); });
  // The player comes after the service and so is destroyed first, while the service its callback
  // refers to still exists. Beat jobs are noted on the way; every job then goes to the submit
  // overload for the type it holds.
  veltano::playback::Player player([&service](const veltano::playback::ClockJob& job) {
    if (const auto* beat = std::get_if<veltano::playback::BeatJob>(&job)) steps.note(*beat);
    std::visit([&service](const auto& kind) { service.submit(kind); }, job);
  });
  clock_run(service, sends, player, *peer, 120, seconds, 1);
  clock_run(service, sends, player, *peer, 400, seconds, 2);
  input_latency(service, *peer);
  return 0;
}
