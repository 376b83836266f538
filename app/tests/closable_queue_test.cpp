// The one queue between threads that the MIDI worker, the player and the main thread use.
#include "closable_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace veltano {
namespace {

using namespace std::chrono_literals;

TEST(ClosableQueue, ABoundedQueueRefusesWhenFullAndSaysWhichPushFoundItEmpty) {
  ClosableQueue<int, 2> queue;
  const auto first = queue.push(1);
  const auto second = queue.push(2);
  const auto third = queue.push(3);
  EXPECT_TRUE(first.accepted && first.first);
  EXPECT_TRUE(second.accepted && !second.first);
  EXPECT_FALSE(third);
  EXPECT_EQ(queue.receive(0ms).item, 1);
  EXPECT_TRUE(queue.push(4));
  EXPECT_EQ(queue.take_all(), (std::deque<int>{2, 4}));
  EXPECT_TRUE(queue.push(5).first);  // empty again after the batch was taken
}

TEST(ClosableQueue, ClosingKeepsWhatIsQueuedForTheReceiverThenReportsTheClose) {
  ClosableQueue<int> queue;
  queue.push(7);
  queue.close();
  EXPECT_FALSE(queue.push(8));
  const auto kept = queue.receive(0ms);
  EXPECT_EQ(kept.item, 7);
  EXPECT_FALSE(kept.closed);
  const auto after = queue.receive(std::nullopt);  // returns at once: closed
  EXPECT_FALSE(after.item);
  EXPECT_TRUE(after.closed);
}

TEST(ClosableQueue, ClosingAndDroppingDestroysTheQueuedItemsAndRefusesLaterOnes) {
  ClosableQueue<std::promise<int>> queue;
  std::promise<int> waiting;
  std::future<int> answer = waiting.get_future();
  queue.push(std::move(waiting));
  queue.close_and_drop();
  EXPECT_THROW(answer.get(), std::future_error);  // the dropped promise is broken
  EXPECT_FALSE(queue.push(std::promise<int>()));
  EXPECT_TRUE(queue.receive(0ms).closed);
}

TEST(ClosableQueue, AnOpenEmptyQueueTimesOutWithoutReportingAClose) {
  ClosableQueue<int> queue;
  const auto received = queue.receive(1ms);
  EXPECT_FALSE(received.item);
  EXPECT_FALSE(received.closed);
}

TEST(ClosableQueue, AWaitingReceiverWakesForAPushAndForTheClose) {
  ClosableQueue<int> queue;
  auto receiver = std::async(std::launch::async, [&queue] {
    const auto item = queue.receive(std::nullopt).item;
    const bool closed = queue.receive(std::nullopt).closed;
    return std::pair(item, closed);
  });
  queue.push(3);
  queue.close();
  const auto [item, closed] = receiver.get();
  EXPECT_EQ(item, 3);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace veltano
