#include "bridge/ordered_channel.h"

#include "bridge/envelope.h"

namespace veltano::bridge {

std::string delivery_script(std::uint32_t callback, const std::string& packet) {
  return std::string("window.") + page_global + "." + deliver_function + "(" +
         std::to_string(callback) + "," + packet + ")";
}

void PageLink::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

bool PageLink::post_if_on(std::uint64_t page, const std::function<bool()>& post) {
  std::lock_guard lock(mutex_);
  if (!open_ || page_ != page) return false;
  return post();
}

OrderedChannel::OrderedChannel(std::shared_ptr<PageLink> link, std::uint32_t callback, Post post)
    : link_(std::move(link)), callback_(callback), page_(link_->page()), post_(std::move(post)) {}

bool OrderedChannel::send(const nlohmann::ordered_json& message) {
  std::lock_guard lock(mutex_);
  if (ended_) return false;
  if (!deliver("{\"index\":" + std::to_string(next_index_) + ",\"message\":" + json_text(message) +
               "}"))
    return false;
  ++next_index_;
  return true;
}

void OrderedChannel::end() {
  std::lock_guard lock(mutex_);
  if (ended_) return;
  ended_ = true;
  deliver("{\"index\":" + std::to_string(next_index_) + ",\"end\":true}");
}

bool OrderedChannel::deliver(const std::string& packet) {
  return link_->post_if_on(page_, [&] { return post_(page_, delivery_script(callback_, packet)); });
}

}  // namespace veltano::bridge
