// Host-to-page channels. Each message goes to the page as a script call of the page bridge's
// deliver(callback, {index, message}), numbered from 0 in sending order, and the channel's end as
// {index, end: true}; the page hands them on strictly in index order. A channel belongs to the
// page that made it and goes quiet once another page loads or the bridge closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "commands.h"

namespace veltano::bridge {

// The page's bridge object and its function the host calls for every channel packet.
inline constexpr const char* page_global = "__VELTANO_BRIDGE__";
inline constexpr const char* deliver_function = "deliver";

// The script that hands one packet to the page's channel under `callback`.
std::string delivery_script(std::uint32_t callback, const std::string& packet);

// What channels share with the bridge; it outlives the bridge in channels kept by others (the
// player's feed).
class PageLink {
 public:
  std::uint64_t page() const { return page_.load(); }
  void page_started() { ++page_; }
  // The bridge and its event loop are going: every channel goes quiet.
  void close();
  // Calls `post` with the link held while it is open and still on `page`; false otherwise.
  bool post_if_on(std::uint64_t page, const std::function<bool()>& post);

 private:
  std::mutex mutex_;
  bool open_ = true;
  std::atomic<std::uint64_t> page_{0};
};

class OrderedChannel final : public commands::Channel {
 public:
  // Queues the script for the event loop, to run only if `page` is still shown; false when it
  // cannot be queued.
  using Post = std::function<bool(std::uint64_t page, std::string script)>;

  OrderedChannel(std::shared_ptr<PageLink> link, std::uint32_t callback, Post post);

  // Any thread. False once the page that made the channel is gone or the channel has ended.
  bool send(const nlohmann::ordered_json& message) override;
  void end() override;

 private:
  bool deliver(const std::string& packet);

  std::shared_ptr<PageLink> link_;
  std::uint32_t callback_;
  std::uint64_t page_;
  Post post_;
  std::mutex mutex_;  // held while posting, so posts leave in index order
  std::uint64_t next_index_ = 0;
  bool ended_ = false;
};

}  // namespace veltano::bridge
