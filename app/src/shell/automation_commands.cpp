/*
 * Answers one test command that floods a channel with numbered messages from a runtime thread,
 * then ends it and replies with the count.
 */
#include "shell/automation_commands.h"

namespace veltano::shell {

bool dispatch_automation(commands::Context& context, const commands::Request& request, commands::Reply& reply) {
  if (request.name != "automation_channel") return false;
  const auto* args = std::get_if<nlohmann::json>(&request.body);
  // value() supplies null for an absent key, so absent and wrongly typed arguments fail the same
  // tests.
  if (!args || !args->is_object() || !args->value("count", nlohmann::json()).is_number_unsigned() ||
      !args->value("channel", nlohmann::json()).is_string()) {
    reply.reject("automation_channel: expected count and channel");
    return true;
  }
  std::string marker = args->at("channel").get<std::string>();
  // The min keeps substr from throwing on a text shorter than the marker; the prefix itself is
  // checked next.
  auto callback = document::parse_unsigned(marker.substr(std::min(marker.size(), commands::channel_marker.size())),
                                           UINT32_MAX);
  if (!marker.starts_with(commands::channel_marker) || !callback) {
    reply.reject("automation_channel: expected a channel");
    return true;
  }
  auto channel = context.open_channel(static_cast<std::uint32_t>(*callback));
  auto count = args->at("count").get<std::uint64_t>();
  // The captures are copies, because the task outlives this call.
  context.runtime.spawn([channel, count, reply] {
    for (std::uint64_t n = 0; n < count; ++n) channel->send({{"n", n}});
    channel->end();
    reply.resolve(count);
  });
  return true;
}

}  // namespace veltano::shell
