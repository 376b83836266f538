#include "bridge/envelope.h"

#include "configuration.h"

namespace veltano::bridge {
namespace {

using nlohmann::json;

std::string envelope(const char* kind, const json& value) {
  json reply = json::object();
  reply[kind] = value;
  return json_text(reply);
}

}  // namespace

std::string json_text(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string json_text(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string ok_envelope(const json& value) {
  return envelope("ok", value);
}

std::string error_envelope(const json& value) {
  return envelope("error", value);
}

std::string refusal() {
  return error_envelope("the bridge serves only " + std::string(configuration::origin));
}

void run(const Dispatch& dispatch, platform::MainThread& main_thread, commands::Request request,
         Send send) {
  auto answer = [&main_thread, send](std::string (*wrap)(const json&)) {
    return [&main_thread, send, wrap](json value) {
      main_thread.post([send, text = wrap(value)] { send(text); });
    };
  };
  if (!dispatch(request, commands::Reply{answer(&ok_envelope), answer(&error_envelope)})) {
    send(error_envelope(commands::unknown_command(request.name)));
  }
}

}  // namespace veltano::bridge
