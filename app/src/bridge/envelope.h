// The texts the bridge answers with, and the one path from a request to its answer. Every answer
// is a JSON text {"ok": value} or {"error": value}, ASCII-only so it is also a valid script
// literal whatever the payload holds.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "commands.h"
#include "platform/main_thread.h"

namespace veltano::bridge {

// ASCII-only JSON text; invalid UTF-8 in strings is replaced rather than refused.
std::string json_text(const nlohmann::json& value);
std::string json_text(const nlohmann::ordered_json& value);

std::string ok_envelope(const nlohmann::json& value);
std::string error_envelope(const nlohmann::json& value);
// What a caller that is not the embedded interface gets.
std::string refusal();

// Answers false for a name that is not a command.
using Dispatch = std::function<bool(const commands::Request&, commands::Reply)>;
// Sends one answered envelope; called on the main thread.
using Send = std::function<void(const std::string& envelope)>;

// Dispatches the request. Its reply, from whatever thread gives it, reaches `send` through the main
// thread; an unknown name is answered at once, on the calling (main) thread.
void run(const Dispatch& dispatch, platform::MainThread& main_thread, commands::Request request,
         Send send);

}  // namespace veltano::bridge
