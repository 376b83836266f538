#include "midi/service.h"

#include <pthread.h>

#include <chrono>
#include <mutex>
#include <system_error>

#include "midi/worker.h"

namespace veltano::midi {
namespace {

constexpr auto kShutdownWait = std::chrono::milliseconds(300);

std::atomic<std::uint32_t> GENERATION{0};
std::atomic<Service*> WORKER{nullptr};

}  // namespace

Service::Service(std::atomic<std::uint32_t>& generation, std::function<std::unique_ptr<platform::MidiPorts>()> ports)
    : generation_(generation) {
  try {
    thread_ = std::thread([this, queue = queue_, ports = std::move(ports)] {
      pthread_setname_np(pthread_self(), "veltano-midi");
      std::unique_ptr<platform::MidiPorts> system;
      try {
        system = ports();
      } catch (const platform::MidiPortError&) {
      }
      if (system) Worker(*queue, generation_, std::move(system), [this](Job job) { return submit(std::move(job)); }).run();
      queue->close_and_drop();
    });
  } catch (const std::system_error&) {
    queue_->close_and_drop();  // kept without a receiver: every job is refused
  }
}

Service::~Service() {
  queue_->close();  // the worker takes what is queued, then ends
  if (thread_.joinable()) thread_.join();
}

std::optional<nlohmann::json> Service::request(const nlohmann::json& request, Events events) {
  ReplySlot<nlohmann::json> reply;
  if (!submit(RequestJob{.request = request, .reply = reply.sender(), .generation = generation_.load(), .events = std::move(events)})) {
    return std::nullopt;
  }
  return reply.wait();
}

bool Service::submit(Job job) {
  if (queue_->push(std::move(job))) return true;
  generation_.fetch_add(1);
  queue_->push(ResetJob{});
  return false;
}

void Service::shutdown() {
  ReplySlot<bool> acknowledgement;
  if (queue_->push(ShutdownJob{acknowledgement.sender()})) {
    acknowledgement.wait(kShutdownWait);
    return;
  }
  generation_.fetch_add(1);
  queue_->push(ResetJob{});
}

void Service::page_started() {
  generation_.fetch_add(1);
  queue_->push(ResetJob{});
}

std::optional<nlohmann::json> request(const nlohmann::json& request, Events events) {
  static std::once_flag created;
  // Never destroyed: the worker lives as long as the process and is not joined.
  std::call_once(created, [] { WORKER.store(std::make_unique<Service>(GENERATION, platform::rtmidi_ports).release()); });
  return WORKER.load()->request(request, std::move(events));
}

bool submit(Job job) {
  Service* service = WORKER.load();
  return service && service->submit(std::move(job));
}

void shutdown() {
  if (Service* service = WORKER.load()) service->shutdown();
}

void page_started() {
  if (Service* service = WORKER.load()) return service->page_started();
  GENERATION.fetch_add(1);
}

}  // namespace veltano::midi
