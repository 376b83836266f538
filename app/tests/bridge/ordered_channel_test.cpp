// Host-to-page channels: packets are numbered in sending order, end once, and go quiet with the
// page that made them or with the bridge.
#include "bridge/ordered_channel.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace veltano::bridge {
namespace {

using nlohmann::ordered_json;

// What the bridge would hand to the event loop.
struct Posted {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, std::string>> scripts;
  bool refuse = false;  // the event loop has ended

  OrderedChannel::Post post() {
    return [this](std::uint64_t page, std::string script) {
      std::lock_guard lock(mutex);
      if (refuse) return false;
      scripts.emplace_back(page, std::move(script));
      return true;
    };
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& [page, script] : scripts) out.push_back(script);
    return out;
  }
};

TEST(OrderedChannel, MessagesAreNumberedInSendingOrderAndTheEndComesOnce) {
  auto link = std::make_shared<PageLink>();
  Posted posted;
  OrderedChannel channel(link, 7, posted.post());
  EXPECT_TRUE(channel.send(ordered_json{{"run", 1}, {"position", 0.5}}));
  EXPECT_TRUE(channel.send("ré"));
  channel.end();
  channel.end();
  EXPECT_FALSE(channel.send(3)) << "an ended channel sends nothing";
  EXPECT_EQ(
      posted.texts(),
      (std::vector<std::string>{
          R"(window.__VELTANO_BRIDGE__.deliver(7,{"index":0,"message":{"run":1,"position":0.5}}))",
          R"(window.__VELTANO_BRIDGE__.deliver(7,{"index":1,"message":"r\u00e9"}))",
          R"(window.__VELTANO_BRIDGE__.deliver(7,{"index":2,"end":true}))",
      }));
}

TEST(OrderedChannel, AChannelGoesQuietWithItsPageOrTheBridge) {
  enum class Change { new_page, closed, refused };
  for (const Change change : {Change::new_page, Change::closed, Change::refused}) {
    auto link = std::make_shared<PageLink>();
    Posted posted;
    OrderedChannel channel(link, 2, posted.post());
    ASSERT_TRUE(channel.send(1));
    if (change == Change::new_page) link->page_started();
    if (change == Change::closed) link->close();
    if (change == Change::refused) posted.refuse = true;
    EXPECT_FALSE(channel.send(2));
    channel.end();
    ASSERT_EQ(posted.scripts.size(), 1u);
    EXPECT_EQ(posted.scripts[0].first, 0u) << "posted for the page that made it";
  }
}

TEST(OrderedChannel, AMessageThatCouldNotBePostedKeepsItsIndexForTheNext) {
  auto link = std::make_shared<PageLink>();
  Posted posted;
  OrderedChannel channel(link, 4, posted.post());
  posted.refuse = true;
  EXPECT_FALSE(channel.send("lost"));
  posted.refuse = false;
  EXPECT_TRUE(channel.send("kept"));
  EXPECT_EQ(posted.texts(),
            std::vector<std::string>{
                R"(window.__VELTANO_BRIDGE__.deliver(4,{"index":0,"message":"kept"}))"});
}

TEST(OrderedChannel, ChannelsMadeOnALaterPageBelongToIt) {
  auto link = std::make_shared<PageLink>();
  link->page_started();
  link->page_started();
  Posted posted;
  OrderedChannel channel(link, 1, posted.post());
  EXPECT_TRUE(channel.send(true));
  ASSERT_EQ(posted.scripts.size(), 1u);
  EXPECT_EQ(posted.scripts[0].first, 2u);
}

TEST(OrderedChannel, SendersOnSeveralThreadsPostInIndexOrder) {
  auto link = std::make_shared<PageLink>();
  Posted posted;
  OrderedChannel channel(link, 9, posted.post());
  std::vector<std::thread> senders;
  for (int thread = 0; thread < 4; ++thread) {
    senders.emplace_back([&channel, thread] {
      for (int i = 0; i < 250; ++i) channel.send(ordered_json{{"from", thread}, {"i", i}});
    });
  }
  for (auto& sender : senders) sender.join();
  const std::regex index(R"(\{"index":(\d+),)");
  ASSERT_EQ(posted.scripts.size(), 1000u);
  for (std::size_t i = 0; i < posted.scripts.size(); ++i) {
    std::smatch found;
    ASSERT_TRUE(std::regex_search(posted.scripts[i].second, found, index));
    ASSERT_EQ(std::stoul(found[1]), i) << "posts leave in index order";
  }
}

}  // namespace
}  // namespace veltano::bridge
