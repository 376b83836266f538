/*
 * Copies a command table and adds one handler, which opens a channel on the calling thread and
 * fills it from the runtime.
 */
#include "automation_commands.h"

#include <limits>

namespace veltano::commands {
namespace {

void automation_channel(Call& call) {
  const std::uint64_t count = call.args.unsigned_integer("count", std::numeric_limits<std::uint64_t>::max());
  auto channel = call.context.open_channel(call.args.channel("channel"));
  // The closure owns its channel and reply, because dispatch destroys the call on return.
  call.context.runtime.spawn([channel, count, reply = std::move(call.reply)] {
    for (std::uint64_t n = 0; n < count; ++n) channel->send({{"n", n}});
    channel->end();
    reply.resolve(count);
  });
}

}  // namespace

Table with_automation(const Table& table) {
  Table extended = table;
  extended.emplace("automation_channel", automation_channel);
  return extended;
}

}  // namespace veltano::commands
