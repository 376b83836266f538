#include "playback/feed_packet.h"

namespace veltano::playback {

nlohmann::ordered_json to_json(const FeedPacket& packet) {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const FeedEvent& event : packet.events) events.push_back(event);
  nlohmann::ordered_json json;
  json["run"] = packet.run;
  json["position"] = packet.position;
  json["latency"] = packet.latency;
  json["missing"] = packet.missing;
  json["events"] = std::move(events);
  json["reason"] = packet.failed ? nlohmann::ordered_json(1) : nlohmann::ordered_json(nullptr);
  json["callbacks"] = packet.callbacks;
  json["peak"] = packet.peak;
  json["xruns"] = packet.xruns;
  return json;
}

}  // namespace veltano::playback
