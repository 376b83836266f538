// The bridge protocol without a web view: answer envelopes, the path from a request to its answer,
// who may reach the host, and how raw bodies and their headers are taken.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "bridge/envelope.h"
#include "bridge/origin.h"
#include "bridge/raw_body.h"

namespace veltano::bridge {
namespace {

using nlohmann::json;

TEST(BridgeEnvelope, AnswersAreAsciiScriptLiterals) {
  const struct {
    json value;
    const char* ok;
  } cases[] = {
      {nullptr, R"({"ok":null})"},
      {json{{"b", 1}, {"a", true}}, R"({"ok":{"a":true,"b":1}})"},
      {"é 🎵", R"({"ok":"\u00e9 \ud83c\udfb5"})"},
      {"\xe2\x80\xa8", R"({"ok":"\u2028"})"},  // a line separator would end a script line
      {"bad \xff byte", R"({"ok":"bad \ufffd byte"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ok_envelope(c.value), c.ok)
        << c.value.dump(-1, ' ', false, json::error_handler_t::replace);
  EXPECT_EQ(error_envelope("chunk"), R"({"error":"chunk"})");
  EXPECT_EQ(refusal(), R"({"error":"the bridge serves only veltano://app"})");
}

// The event loop as the bridge sees it: posted work waits until the test runs it.
class HeldMainThread final : public platform::MainThread {
 public:
  bool current() const override { return false; }
  bool post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(work));
    return true;
  }
  std::size_t run_all() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queued_);
    }
    for (auto& work : batch) work();
    return batch.size();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queued_;
};

TEST(BridgeRun, RepliesReachTheSenderThroughTheMainThreadAndUnknownNamesAtOnce) {
  HeldMainThread main_thread;
  std::vector<std::string> sent;
  const Send send = [&sent](const std::string& text) { sent.push_back(text); };
  const Dispatch dispatch = [](const commands::Request& request, commands::Reply reply) {
    if (request.name == "later") {
      std::thread([reply] { reply.resolve(json{{"done", true}}); }).join();
    } else if (request.name == "refused") {
      reply.reject("output");
    } else {
      return false;
    }
    return true;
  };

  run(dispatch, main_thread, commands::Request{.name = "nope"}, send);
  EXPECT_EQ(sent, std::vector<std::string>{R"({"error":"unknown command: nope"})"});
  EXPECT_EQ(main_thread.run_all(), 0u);

  sent.clear();
  run(dispatch, main_thread, commands::Request{.name = "later"}, send);
  run(dispatch, main_thread, commands::Request{.name = "refused"}, send);
  EXPECT_TRUE(sent.empty()) << "nothing is answered off the main thread";
  EXPECT_EQ(main_thread.run_all(), 2u);
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"ok":{"done":true}})", R"({"error":"output"})"}));
}

TEST(BridgeOrigin, OnlyTheInterfaceReachesTheHost) {
  const struct {
    const char* view;
    const char* referrer;  // null: none sent
    bool message;
    bool raw;
  } cases[] = {
      {"veltano://app/index.html", "veltano://app/index.html", true, true},
      {"veltano://app/", "veltano://app/settings", true, true},
      {"veltano://app/index.html", nullptr, true, false},
      {"veltano://app/index.html", "https://example.org/", true, false},
      {"veltano://app/index.html", "veltano://apple/x", true, false},
      {"https://example.org/", "veltano://app/index.html", false, false},
      {"veltano://app", "veltano://app/index.html", false, false},  // not a page of the origin
      {"veltano://application/index.html", "veltano://app/", false, false},
      {"", "veltano://app/index.html", false, false},  // no page yet
  };
  for (const auto& c : cases) {
    document::Headers headers{{"content-length", "3"}};
    if (c.referrer) headers["referer"] = c.referrer;
    EXPECT_EQ(message_allowed(c.view), c.message) << c.view;
    EXPECT_EQ(raw_request_allowed(c.view, headers), c.raw)
        << c.view << " from " << (c.referrer ? c.referrer : "-");
  }
}

TEST(BridgeRawBody, HeaderNamesAreTakenInLowerCase) {
  EXPECT_EQ(header_name("Content-LENGTH"), "content-length");
}

TEST(BridgeRawBody, ADeclaredLengthMustBeANumberNoLargerThanAChunk) {
  const struct {
    const char* declared;  // null: none
    bool fits;
  } cases[] = {
      {nullptr, true}, {"0", true},        {"1048576", true},
      {"+12", true},   {"1048577", false}, {"99999999999999999999999", false},
      {"", false},     {"12a", false},     {"-1", false},
  };
  for (const auto& c : cases) {
    document::Headers headers{{"referer", "veltano://app/"}};
    if (c.declared) headers["content-length"] = c.declared;
    EXPECT_EQ(declared_length_fits(headers), c.fits) << (c.declared ? c.declared : "none");
  }
}

// Feeds a body of `size` bytes in reads of at most `piece` bytes, as the stream would give them.
struct Fed {
  bool accepted;
  std::vector<std::uint8_t> body;
};
Fed feed(std::size_t size, std::size_t piece) {
  RawBody body;
  std::size_t given = 0;
  while (given < size) {
    const std::span<std::uint8_t> room = body.room();
    const std::size_t got = std::min({piece, size - given, room.size()});
    for (std::size_t i = 0; i < got; ++i) room[i] = static_cast<std::uint8_t>((given + i) % 251);
    given += got;
    if (!body.add(got)) return {false, {}};
    if (got == 0) break;
  }
  body.add(0);
  return {true, body.take()};
}

TEST(BridgeRawBody, ABodyUpToAChunkIsTakenWholeAndALargerOneIsRefused) {
  const struct {
    std::size_t size;
    std::size_t piece;
    bool accepted;
  } cases[] = {
      {0, 4096, true},
      {5, 1, true},
      {document::max_chunk, 65536, true},
      {document::max_chunk, 1000003, true},  // reads that do not divide the chunk
      {document::max_chunk + 1, 65536, false},
      {document::max_chunk + 1, document::max_chunk + 1, false},
      {3 * document::max_chunk, 65536, false},  // refused without taking the rest
  };
  for (const auto& c : cases) {
    const Fed fed = feed(c.size, c.piece);
    EXPECT_EQ(fed.accepted, c.accepted) << c.size << " in pieces of " << c.piece;
    if (!fed.accepted) continue;
    ASSERT_EQ(fed.body.size(), c.size);
    for (std::size_t i = 0; i < fed.body.size(); ++i) {
      if (fed.body[i] != i % 251) FAIL() << "byte " << i << " of " << c.size;
    }
  }
}

}  // namespace
}  // namespace veltano::bridge
