#include "playback/feed_packet.h"

#include <gtest/gtest.h>

namespace veltano::playback {
namespace {

TEST(FeedPacketTest, FieldsGoOutInTheirOrder) {
  FeedPacket packet;
  packet.run = 3;
  packet.position = 1.5;
  packet.latency = 0.02;
  packet.missing = 2;
  packet.events = {{1, 1.5, -1, 2, 0.5, 120}};
  packet.callbacks = 70;
  packet.peak = 0.5f;
  packet.xruns = 1;
  EXPECT_EQ(to_json(packet).dump(),
            R"({"run":3,"position":1.5,"latency":0.02,"missing":2,)"
            R"("events":[[1.0,1.5,-1.0,2.0,0.5,120.0]],"reason":null,"callbacks":70,)"
            R"("peak":0.5,"xruns":1})");
}

TEST(FeedPacketTest, FailureIsReasonOneAndNoEventsIsAnEmptyList) {
  FeedPacket packet;
  packet.failed = true;
  const auto json = to_json(packet);
  EXPECT_EQ(json["reason"], 1);
  EXPECT_TRUE(json["events"].is_array());
  EXPECT_TRUE(json["events"].empty());
}

}  // namespace
}  // namespace veltano::playback
