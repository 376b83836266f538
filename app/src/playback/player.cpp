#include "playback/player.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "playback/engine.h"
#include "playback/feed_packet.h"
#include "playback/player_queue.h"
#include "veltano/engine.h"
#include "veltano/native_bank.h"

namespace veltano::playback {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(6);
constexpr auto kHeartbeat = std::chrono::milliseconds(250);
constexpr auto kStallAfter = std::chrono::seconds(2);
constexpr size_t kDrainEvents = 128;
// poll copies a whole drained event into a FeedEvent by the array's size, so both sizes must
// agree.
static_assert(std::tuple_size_v<FeedEvent> == VELTANO_DRAIN_EVENT, "a feed event is one drained event");

// Everything that lives as long as one run. The last_ fields hold what the previous polls saw, so
// that poll can work out changes and elapsed time.
struct Session {
  std::unique_ptr<platform::AudioOutput> output;
  std::shared_ptr<Engine> engine;
  Feed feed;
  uint32_t run = 0;
  bool midi = false;
  uint32_t midi_session = 0;
  double last_position = 0;
  Clock::time_point last_progress;
  Clock::time_point last_sent;
  uint32_t last_xruns = 0;
};

// The player thread's state and loop.
class Worker {
 public:
  Worker(std::shared_ptr<PlayerQueue> queue, ClockJobSink clock_jobs,
         std::unique_ptr<platform::AudioOutputFactory> outputs)
      : queue_(std::move(queue)),
        clock_jobs_(std::move(clock_jobs)),
        outputs_(std::move(outputs)) {}

  void process() {
    for (;;) {
      auto received = queue_->receive(session_ ? std::optional(kPollInterval) : std::nullopt);
      if (received.closed) break;
      if (received.item) handle(*received.item);
      if (session_) poll();
    }
    end_session();
  }

 private:
  void handle(Command& command) {
    const bool answer =
        std::visit([this](auto& operation) { return carry_out(operation); }, command.operation);
    // The requester may have given up; a value nobody reads is harmless.
    if (command.reply) command.reply->set_value(answer);
  }

  bool carry_out(Start& start) {
    // The old session ends before the new one is tried, so a start that fails leaves no session at
    // all.
    end_session();
    OwnedStream stream(veltano_new(start.values.data(), start.values.size(), native_bank().data(),
                                   native_bank().size(), start.seconds));
    if (!stream) return false;
    auto engine = std::make_shared<Engine>(std::move(stream));
    auto output = outputs_->start(engine);
    if (!output) return false;
    // One reading serves both timers, so the stall and heartbeat periods count from the start of
    // the session.
    const auto now = Clock::now();
    session_ = Session{.output = std::move(output),
                       .engine = std::move(engine),
                       .feed = std::move(start.feed),
                       .run = start.run,
                       .midi = start.midi_session.value_or(0) != 0,
                       .midi_session = start.midi_session.value_or(0),
                       .last_position = 0,
                       .last_progress = now,
                       .last_sent = now,
                       .last_xruns = 0};
    return true;
  }

  bool carry_out(ControlRun& control) {
    // The run number keeps a late command for an earlier run from acting on the current one.
    if (!session_ || control.run != session_->run) return false;
    VeltanoStream* stream = session_->engine->stream();
    return std::visit(
        [&](auto& action) {
          using Action = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<Action, Stop>) {
            // This frees the session, and the stream pointer taken above may dangle afterwards, so
            // nothing may use it after this call.
            end_session();
            return true;
          } else if constexpr (std::is_same_v<Action, Jump>) {
            return veltano_jump(stream, action.index);
          } else if constexpr (std::is_same_v<Action, Volume>) {
            return veltano_volume(stream, action.level);
          } else {
            return veltano_change(stream, action.values.data(), action.values.size());
          }
        },
        control.control);
  }

  bool carry_out(Reset&) {
    end_session();
    return true;
  }

  void poll() {
    Session& session = *session_;
    const Engine& engine = *session.engine;
    std::array<double, VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * kDrainEvents> drained{};
    const size_t count = veltano_drain(engine.stream(), drained.data(), kDrainEvents);
    const double position = drained[VELTANO_DRAIN_CLOCK];
    const double dropped = drained[VELTANO_DRAIN_DROPPED];
    const auto now = Clock::now();
    if (position != session.last_position) {
      session.last_position = position;
      session.last_progress = now;
    }
    const bool stalled = engine.fault() || now - session.last_progress > kStallAfter;
    const uint32_t xruns = engine.xruns();
    const uint64_t missing = static_cast<uint64_t>(dropped) + uint32_t(xruns - session.last_xruns);
    session.last_xruns = xruns;
    if (count == 0 && missing == 0 && !stalled && now - session.last_sent < kHeartbeat) return;

    session.last_sent = now;
    FeedPacket packet{.run = session.run,
                  .position = position,
                  .latency = engine.latency_micros() / 1e6,
                  .missing = missing,
                  .events = {},
                  .failed = stalled,
                  .callbacks = engine.callbacks(),
                  .peak = engine.peak(),
                  .xruns = xruns};
    packet.events.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const double* event = drained.data() + VELTANO_DRAIN_HEADER + VELTANO_DRAIN_EVENT * i;
      FeedEvent& copy = packet.events.emplace_back();
      std::copy_n(event, copy.size(), copy.begin());
    }
    if (session.midi) queue_beats(session, packet, now);
    const bool delivered = deliver(session.feed, to_json(packet));
    const bool ended = !packet.events.empty() && packet.events.back()[VELTANO_FIELD_KIND] == VELTANO_EVENT_END;
    if (!delivered || ended || stalled) end_session();
  }

  // A feed that throws has failed like one that reports the interface gone.
  static bool deliver(const Feed& feed, const nlohmann::ordered_json& packet) {
    try {
      return feed(packet);
    } catch (const std::exception&) {
      return false;
    }
  }

  void queue_beats(const Session& session, const FeedPacket& packet, Clock::time_point now) {
    for (const FeedEvent& event : packet.events) {
      if (event[VELTANO_FIELD_KIND] != VELTANO_EVENT_STEP) continue;
      hand_off(BeatJob{.reference = now,
                  .session = session.midi_session,
                  .driver = session.run,
                  .offset = event[VELTANO_FIELD_TIME] - packet.position + packet.latency,
                  .span = event[VELTANO_FIELD_SPAN],
                  .tempo = event[VELTANO_FIELD_BPM]});
    }
  }

  // The output goes first so the audio callback has stopped before anything else is released.
  void end_session() {
    if (!session_) return;
    // Members are destroyed in reverse order, which would release the engine and feed before the
    // output, hence the explicit reset.
    session_->output.reset();
    if (session_->midi) {
      hand_off(StopJob{.session = session_->midi_session, .driver = session_->run});
    }
    session_.reset();
  }

  void hand_off(const ClockJob& job) const {
    if (clock_jobs_) clock_jobs_(job);
  }

  std::shared_ptr<PlayerQueue> queue_;
  ClockJobSink clock_jobs_;
  std::unique_ptr<platform::AudioOutputFactory> outputs_;
  std::optional<Session> session_;
};

}  // namespace

Player::Player(ClockJobSink clock_jobs) : Player(platform::portaudio_outputs(), std::move(clock_jobs)) {}

Player::Player(std::unique_ptr<platform::AudioOutputFactory> outputs, ClockJobSink clock_jobs)
    : queue_(std::make_shared<PlayerQueue>()) {
  try {
    // The worker moves into the thread's closure and is destroyed with it; the queue is the one
    // object both threads share.
    thread_ = std::thread([worker = Worker(queue_, std::move(clock_jobs), std::move(outputs))]() mutable {
      worker.process();
    });
  } catch (const std::system_error&) {
    std::fputs("audio worker\n", stderr);
    std::abort();
  }
  // Linux allows 15 characters in a thread name; this one has 14.
  pthread_setname_np(thread_.native_handle(), "veltano-output");
}

Player::~Player() {
  queue_->close_and_drop();
  thread_.join();
}

bool Player::request(Operation operation) {
  std::promise<bool> reply;
  std::future<bool> answer = reply.get_future();
  if (!queue_->push({std::move(operation), std::move(reply)})) return false;
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return false;  // the player dropped the request without answering
  }
}

void Player::reset() {
  queue_->push({Reset{}, std::nullopt});
}

}  // namespace veltano::playback
