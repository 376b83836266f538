#include "midi/worker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltano::midi {
namespace {

using nlohmann::json;
using platform::MidiDirection;

constexpr auto kIdleWait = std::chrono::milliseconds(100);
constexpr auto kPulseWait = std::chrono::milliseconds(3);
constexpr double kInputAhead = 2000;  // ms

// A whole number of the key within 0 … limit; nothing when missing or of another kind.
std::optional<std::uint32_t> whole(const json& object, const char* key, std::uint32_t limit) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    return value <= limit ? std::optional(std::uint32_t(value)) : std::nullopt;
  }
  const auto value = found->get<std::int64_t>();
  return value >= 0 && value <= std::int64_t(limit) ? std::optional(std::uint32_t(value)) : std::nullopt;
}

std::optional<std::uint32_t> u32(const json& object, const char* key) {
  return whole(object, key, std::numeric_limits<std::uint32_t>::max());
}

std::optional<std::vector<double>> numbers(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return std::nullopt;
  std::vector<double> values;
  for (const json& value : *found) {
    if (!value.is_number()) return std::nullopt;
    values.push_back(value.get<double>());
  }
  return values;
}

// One "send" of the interface: clear, clock pulses, start or stop. False when refused or failed.
bool apply(ClockOutput& output, double now, std::optional<std::uint32_t> byte,
           const std::optional<std::vector<double>>& times) {
  if (!byte || !times) return false;
  try {
    switch (*byte) {
      case 0:
        if (!times->empty()) return false;
        output.clear();
        return true;
      case kClock:
        return output.started() && output.plan().enqueue(now, *times);
      case kStart:
        if (!times->empty()) return false;
        output.start(0);
        return true;
      case kStop:
        if (!times->empty()) return false;
        output.stop();
        return true;
      default:
        return false;
    }
  } catch (const platform::MidiPortError&) {
    return false;
  }
}

const Port* port_of(const std::vector<Port>& ports, std::uint32_t id) {
  const auto found = std::ranges::find(ports, id, &Port::id);
  return found == ports.end() ? nullptr : &*found;
}

json listed(const std::vector<Port>& ports) {
  json list = json::array();
  for (const Port& port : ports) list.push_back({{"id", port.id}, {"name", port.name}});
  return list;
}

// The output before the input, so no message arrives for a session whose output is gone.
void dismantle(Session& session) {
  session.output.reset();
  if (session.input) session.input->unlisten();
  session.input.reset();
}

}  // namespace

double Session::clock(Clock::time_point now) const {
  return std::chrono::duration<double, std::milli>(now - origin).count();
}

Worker::Worker(JobQueue& queue, std::atomic<std::uint32_t>& generation, std::unique_ptr<platform::MidiPorts> ports,
               std::function<bool(Job)> submit)
    : queue_(queue), generation_(generation), ports_(std::move(ports)), submit_(std::move(submit)) {}

Worker::~Worker() { close_session(); }

void Worker::run() {
  for (;;) {
    pass();
    JobQueue::Received received = queue_.receive(wait_limit());
    if (received.closed) return;
    if (received.item) handle(*received.item);
  }
}

void Worker::pass() {
  if (!session_) return;
  for (const auto& watch : session_->watches) watch->poll();
  if (session_->changed->load() || session_->generation != generation_.load()) return close_session();
  if (session_->output && !session_->output->serve(session_->clock())) close_session();
}

// While pulses are queued the worker wakes for the first of them, but at least every 3 ms.
Clock::duration Worker::wait_limit() const {
  if (!session_ || !session_->output || session_->output->plan().queue().empty()) return kIdleWait;
  const double until = session_->output->plan().queue().front().time - session_->clock();
  const auto wait = std::chrono::duration<double, std::milli>(std::max(0.0, until));
  return std::min<Clock::duration>(std::chrono::duration_cast<Clock::duration>(wait), kPulseWait);
}

void Worker::handle(Job& job) {
  std::visit([this](auto& kind) { handle(kind); }, job);
}

void Worker::handle(RequestJob& job) {
  const bool opened_before = session_.has_value();
  std::optional<json> answer;
  if (job.generation == generation_.load()) answer = carry_out(job.request, job.events);
  const bool created = !opened_before && session_ && answer;
  if (!job.reply.put(std::move(answer)) && created) close_session();
}

std::optional<json> Worker::carry_out(const json& request, Events& events) {
  if (!request.is_object()) return std::nullopt;
  const auto action = request.find("action");
  if (action == request.end() || !action->is_string()) return std::nullopt;
  const std::string& name = action->get_ref<const std::string&>();
  if (name == "ports") return ports();
  if (name == "open") return open(request, events);
  if (name == "send") return send(request);
  const auto id = u32(request, "id");
  if (!id) return std::nullopt;
  if (name == "time") {
    if (!session_ || session_->id != *id) return std::nullopt;
    const double elapsed = session_->clock();
    return std::isfinite(elapsed) ? json(elapsed) : json(nullptr);
  }
  if (name == "close") {
    if (session_ && session_->id == *id) close_session();
    return true;
  }
  return std::nullopt;
}

std::optional<json> Worker::ports() {
  // While a session is open its ports' ids must stay valid, so the last scan stands.
  if (!session_) {
    try {
      std::vector<Port> inputs = devices(*ports_, MidiDirection::input, counter_);
      std::vector<Port> outputs = devices(*ports_, MidiDirection::output, counter_);
      inputs_ = std::move(inputs);
      outputs_ = std::move(outputs);
    } catch (const platform::MidiPortError&) {
      return std::nullopt;
    }
  }
  ClockCounters sent;
  if (session_ && session_->output) sent = session_->output->counters();
  return json{{"inputs", listed(inputs_)},
              {"outputs", listed(outputs_)},
              {"active", session_ ? session_->id : 0},
              {"sent", {sent.starts, sent.clocks, sent.stops}}};
}

std::optional<json> Worker::open(const json& request, Events& events) {
  const auto source = u32(request, "source");
  const auto target = u32(request, "target");
  if (session_ || !source || !target || (*source == 0 && *target == 0) || !events) return std::nullopt;
  const Port* input = *source ? port_of(inputs_, *source) : nullptr;
  const Port* output = *target ? port_of(outputs_, *target) : nullptr;
  if ((*source && !input) || (*target && !output)) return std::nullopt;
  std::optional<Session> session = build(input, output, std::move(events));
  if (!session) return std::nullopt;
  if (session->changed->load() || session->generation != generation_.load()) {
    dismantle(*session);
    return std::nullopt;
  }
  session_ = std::move(session);
  return session_->id;
}

std::optional<Session> Worker::build(const Port* source, const Port* target, Events events) {
  Session session{.id = next_id(counter_),
                  .generation = generation_.load(),
                  .origin = Clock::now(),
                  .events = std::move(events),
                  .changed = std::make_shared<std::atomic<bool>>(false),
                  .watches = {},
                  .input = nullptr,
                  .output = nullptr};
  const auto changed = session.changed;
  const auto removed = [changed] { changed->store(true); };
  try {
    if (target) {
      session.watches.push_back(ports_->watch(MidiDirection::output, target->identifier, removed));
      session.output = std::make_unique<ClockOutput>(ports_->open_output(target->identifier));
    }
    if (source) {
      session.watches.push_back(ports_->watch(MidiDirection::input, source->identifier, removed));
      session.input = ports_->open_input(source->identifier);
      // Message times count from the moment the input port was opened.
      session.origin = Clock::now();
      session.input->listen([submit = submit_, id = session.id, changed](std::span<const std::uint8_t> bytes,
                                                                          double milliseconds) {
        // Messages lost before they reached here count as a failed queuing.
        if (bytes.empty()) return changed->store(true);
        const auto word = pack(bytes);
        if (!word) return;
        if (!submit(InputJob{.time = milliseconds, .session = id, .word = *word})) changed->store(true);
      });
    }
  } catch (const platform::MidiPortError&) {
    dismantle(session);
    return std::nullopt;
  }
  return session;
}

std::optional<json> Worker::send(const json& request) {
  const auto id = u32(request, "id");
  ClockOutput* output = id ? output_of(*id) : nullptr;
  if (!output) return std::nullopt;
  // Two clocks are never mixed: the interface may not touch an output the native player drives.
  const bool driven = output->started() && output->driver() != 0;
  if (driven || !apply(*output, session_->clock(), whole(request, "byte", 255), numbers(request, "times"))) {
    close_session();
    return std::nullopt;
  }
  return true;
}

void Worker::handle(InputJob& job) {
  if (!session_ || session_->id != job.session || !session_->input) return;
  if (!(job.time >= 0 && job.time <= session_->clock() + kInputAhead)) return;
  const nlohmann::ordered_json event{{"id", job.session}, {"closed", false}, {"elapsed", job.time}, {"word", job.word}};
  if (!session_->events(event)) close_session();
}

void Worker::handle(playback::BeatJob& job) {
  ClockOutput* output = output_of(job.session);
  if (!output) return;
  const double since = std::max(0.0, std::chrono::duration<double>(job.reference - session_->origin).count());
  const double time = (job.offset + since) * 1000;
  try {
    output->start(job.driver);
  } catch (const platform::MidiPortError&) {
    return close_session();
  }
  if (!(output->started() && output->driver() == job.driver && output->plan().beat(time, job.span, job.tempo))) {
    close_session();
  }
}

void Worker::handle(playback::StopJob& job) {
  ClockOutput* output = output_of(job.session);
  if (!output || !output->started() || output->driver() != job.driver) return;
  try {
    output->stop();
  } catch (const platform::MidiPortError&) {
    close_session();
  }
}

void Worker::handle(ResetJob&) {
  close_session();
  inputs_.clear();
  outputs_.clear();
}

void Worker::handle(ShutdownJob& job) {
  // Stop goes out before the acknowledgement lets the process end.
  if (session_) session_->output.reset();
  job.acknowledgement.put(true);
  close_session();
}

ClockOutput* Worker::output_of(std::uint32_t id) {
  return session_ && session_->id == id ? session_->output.get() : nullptr;
}

void Worker::close_session() {
  if (!session_) return;
  Session session = std::move(*session_);
  session_.reset();
  dismantle(session);
  session.events(nlohmann::ordered_json{{"id", session.id}, {"closed", true}, {"elapsed", 0}, {"word", 0}});
  session.watches.clear();
}

}  // namespace veltano::midi
