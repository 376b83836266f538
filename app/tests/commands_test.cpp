#include "commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/unpackaged_store_review.h"

namespace veltano::commands {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The window must not be touched by a rejected call: every operation fails the test.
class UntouchableWindow final : public window::Window {
 public:
  bool always_on_top() override { return touched(); }
  void set_always_on_top(bool) override { touched(); }
  bool maximized() override { return touched(); }
  void maximize() override { touched(); }
  void unmaximize() override { touched(); }
  // The comma operator records the failure first and then yields an empty size.
  window::Size inner_size_physical() override { return touched(), window::Size{}; }
  void resize_logical(window::Size) override { touched(); }
  void resize_physical(window::Size) override { touched(); }
  void set_fullscreen(bool) override { touched(); }
  bool focused() override { return touched(); }

 private:
  // ADD_FAILURE does not stop the test, so a value is still needed; false lets the bool operations
  // return the call directly.
  static bool touched() {
    ADD_FAILURE() << "the window changed";
    return false;
  }
};

// Records the links handed to the desktop instead of opening a mail program.
class RecordingLinks final : public platform::LinkLauncher {
 public:
  std::vector<std::string> opened;
  // Reports success, so open_support answers true for any link that reaches it.
  bool open(const std::string& uri) override {
    opened.push_back(uri);
    return true;
  }
};

// A dialog the test answers by hand, to hold a save open.
class HeldDialog final : public platform::SaveDialog {
 public:
  // Blocks the thread that asks until answer() is called. The wait releases the mutex, which lets
  // wait_shown() and answer() in meanwhile.
  std::optional<std::filesystem::path> choose(const std::string&) override {
    std::unique_lock lock(mutex_);
    shown_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return answered_; });
    return answer_;
  }
  // The flag is tested before sleeping, so this returns at once if the dialog was shown earlier.
  void wait_shown() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return shown_; });
  }
  void answer(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(path);
    // A separate flag is needed because an empty path is itself a possible answer. It is never
    // cleared, so a later choose() returns the same answer without blocking.
    answered_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool shown_ = false;
  bool answered_ = false;
  std::optional<std::filesystem::path> answer_;
};

// resolved tells which of the two reply callbacks ran, and value is what it was given.
struct Outcome {
  bool resolved;
  json value;
};

struct Dispatch : ::testing::Test {
  window::WindowModeSlot window_mode;
  document::Documents documents;
  UntouchableWindow window;
  HeldDialog dialog;
  RecordingLinks links;
  platform::UnpackagedStoreReview store_review;
  Runtime runtime;
  std::vector<std::uint32_t> channels;
  Context context{window_mode, documents, window, dialog, links, store_review, runtime, PlayerRequests{}, {},
                  [this](std::uint32_t callback) -> std::shared_ptr<Channel> {
                    channels.push_back(callback);
                    return nullptr;
                  },
                  "help@example.org"};

  std::future<Outcome> start(const std::string& name, Request::Body body = json::object(),
                             document::Headers headers = {}) {
    // Both callbacks share one promise, and their shared ownership keeps it alive after start
    // returns. A second reply would throw, since a promise can be set only once.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    Reply reply{[promise](json value) { promise->set_value({true, std::move(value)}); },
                [promise](json error) { promise->set_value({false, std::move(error)}); }};
    // Keeps dispatch's answer to whether the name exists, apart from whether the command resolved.
    known = dispatch(surface(), context, Request{name, std::move(body), std::move(headers)}, reply);
    return future;
  }

  Outcome call(const std::string& name, Request::Body body = json::object(), document::Headers headers = {}) {
    auto future = start(name, std::move(body), std::move(headers));
    // A bounded wait turns a missing reply into a named failure instead of a hanging run.
    if (future.wait_for(5s) != std::future_status::ready) {
      ADD_FAILURE() << name << " gave no reply";
      return {false, "no reply"};
    }
    return future.get();
  }

  bool known = false;
};

TEST_F(Dispatch, NamesAreExactAndCaseSensitive) {
  // Near misses of real names: other case, other separators, stray spaces, an extra character, the
  // empty name, and one that is simply not a command.
  for (const char* name : {"Mini", "MINI", "Begin_document", "begin-document", "beginDocument", " mini", "mini ",
                           "", "start_audio2", "app_version"}) {
    bool replied = false;
    Reply reply{[&](json) { replied = true; }, [&](json) { replied = true; }};
    EXPECT_FALSE(dispatch(surface(), context, Request{name, json{{"enabled", true}}, {}}, reply)) << '"' << name << '"';
    // Looked at as soon as dispatch returns, so it covers replies made during the call.
    EXPECT_FALSE(replied) << "an unknown name gets no reply from the program";
  }
}

TEST(UnknownCommand, EchoesTheNameCutToFortyBytesAtACharacterBoundary) {
  struct Case {
    std::string name, text;
  };
  const std::string forty(40, 'x');
  const Case cases[] = {
      {"Mini", "unknown command: Mini"},
      {std::string("begin_document\0anything", 23), std::string("unknown command: begin_document\0anything", 40)},
      {forty, "unknown command: " + forty},
      {std::string(100'000, 'y'), "unknown command: " + std::string(40, 'y') + "…"},
      // "é" is two bytes; the one that would be cut in half is left out.
      {std::string(39, 'z') + "é" + "z", "unknown command: " + std::string(39, 'z') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(unknown_command(c.name), c.text) << c.name.size();
}

TEST_F(Dispatch, ArgumentErrorsNameTheCommandAndTheKey) {
  struct Case {
    const char* name;
    json args;
    const char* key;
  };
  // Each row breaks one argument by type, range or absence, and key is the one the message must
  // quote. For example, 4294967296 is one past the largest 32-bit id.
  const Case cases[] = {
      {"mini", {{"enabled", "true"}}, "enabled"},
      {"mini", json::object(), "enabled"},
      {"recital", {{"enabled", 1}}, "enabled"},
      {"begin_document", {{"size", 3}}, "name"},  // the first key is read first
      {"begin_document", json::object(), "name"},
      {"begin_document", {{"name", "Veltano-a.json"}, {"size", -1}}, "size"},
      {"begin_document", {{"name", "Veltano-a.json"}, {"size", 2.5}}, "size"},
      {"discard_document", {{"id", 4294967296ull}}, "id"},
      {"save_document", {{"id", 4294967296ull}}, "id"},
      {"save_document", {{"id", "1"}}, "id"},
      {"open_support", {{"action", nullptr}}, "action"},
      {"start_audio", {{"run", 1}, {"values", json::array()}, {"seconds", 0}, {"feed", "feed"}}, "feed"},
      {"start_audio", {{"run", 1}, {"values", json::array()}, {"seconds", 0}, {"feed", "__veltano_channel__:x"}}, "feed"},
      {"instrument_midi", {{"request", 1}, {"events", nullptr}}, "request"},
      {"instrument_midi", {{"request", json::object()}, {"events", 5}}, "events"},
  };
  for (const auto& c : cases) {
    Outcome outcome = call(c.name, c.args);
    // The name was found, so the rejection concerns the arguments.
    EXPECT_TRUE(known);
    // Stops here on a wrong outcome, because the text checks below need a rejection string.
    ASSERT_FALSE(outcome.resolved) << c.name << " " << c.args;
    ASSERT_TRUE(outcome.value.is_string()) << outcome.value;
    std::string text = outcome.value;
    EXPECT_NE(text.find(c.name), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\"") + c.key + "\""), std::string::npos) << text;
  }
  // The first transfer gets id 1. Had a rejected begin_document started one, this call would
  // answer "busy" instead.
  EXPECT_EQ(call("begin_document", json{{"name", "Veltano-a.json"}, {"size", 1}}).value, 1) << "no state changed";
}

TEST_F(Dispatch, TheLargestValueOfEachDeclaredWidthPassesTheArgumentRead) {
  const std::uint64_t largest_u32 = 4294967295u;
  const std::uint64_t largest_u64 = 18446744073709551615ull;
  // Each reply is the command's own answer to a value it has no transfer for.
  const std::pair<const char*, json> cases[] = {
      {"discard_document", {{"id", largest_u32}}},
      {"save_document", {{"id", largest_u32}}},
      {"begin_document", {{"name", "Veltano-a.json"}, {"size", largest_u64}}},
  };
  // Matched to cases by position, so both arrays must keep the same order. A misread argument
  // would give an error naming the key, not these short answers.
  const Outcome expected[] = {{true, nullptr}, {false, "incomplete"}, {false, "document"}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Outcome outcome = call(cases[i].first, cases[i].second);
    EXPECT_EQ(outcome.resolved, expected[i].resolved) << cases[i].first << " " << outcome.value;
    EXPECT_EQ(outcome.value, expected[i].value) << cases[i].first;
  }
}

TEST_F(Dispatch, EveryCommandRejectsArgumentsNestedTooDeep) {
  // Built afresh each time: copying a value this deep would recurse as deep.
  const auto deep = [] {
    json value = json::object();
    // Moves the value into each new layer, so the growing tree is never copied.
    for (int level = 0; level < 50'000; ++level) value = json{{"x", std::move(value)}};
    return value;
  };
  // Walks the whole command table, so a newly added command is covered without editing this test.
  for (const auto& [name, handler] : surface()) {
    Outcome outcome = call(name, deep());
    EXPECT_FALSE(outcome.resolved) << name;
    // The same text for each command shows that the depth check comes before any check of its own
    // arguments.
    EXPECT_EQ(outcome.value, "command " + name + ": arguments nest deeper than 64 levels");
  }
}

TEST_F(Dispatch, ArgumentsRefusedUnreadRejectNamingTheCommandAndNothingRuns) {
  for (const auto& [name, handler] : surface()) {
    Outcome outcome = call(name, RefusedArguments{&arguments::too_long});
    EXPECT_FALSE(outcome.resolved) << name;
    EXPECT_EQ(outcome.value, "command " + name + ": arguments are longer than 5504096 characters");
  }
  EXPECT_TRUE(channels.empty()) << "no channel was opened";
  EXPECT_EQ(call("begin_document", json{{"name", "Veltano-a.json"}, {"size", 1}}).value, 1)
      << "no transfer began";
  // An unknown name stays unknown, whatever its arguments.
  Reply reply{[](json) { ADD_FAILURE() << "answered"; }, [](json) { ADD_FAILURE() << "answered"; }};
  const Request unknown{"Start_audio", RefusedArguments{&arguments::not_text}, {}};
  EXPECT_FALSE(dispatch(surface(), context, unknown, reply));
}

TEST_F(Dispatch, DocumentCommandsEndToEnd) {
  EXPECT_EQ(call("begin_document", json{{"name", "Veltano-a.json"}, {"size", 4}}).value, 1);
  // Names transfer 1 and offset 0, and is reused unchanged for all three chunks below.
  document::Headers headers{{"x-veltano-document", "1"}, {"x-veltano-offset", "0"}};
  // A JSON body is refused as "binary" and does not advance the transfer, since the next chunk is
  // still accepted at offset 0.
  Outcome json_body = call("document_chunk", json{{"bytes", "abcd"}}, headers);
  EXPECT_FALSE(json_body.resolved);
  EXPECT_EQ(json_body.value, "binary");
  EXPECT_EQ(call("document_chunk", std::vector<std::uint8_t>{1, 2}, headers).value, 2);
  // Two bytes have arrived, so a chunk that again claims offset 0 is out of place.
  Outcome bad_offset = call("document_chunk", std::vector<std::uint8_t>{3, 4}, headers);
  EXPECT_EQ(bad_offset.value, "chunk");
  // Transfer 1 is still open with two of its four bytes, and a second one cannot begin beside it.
  Outcome busy = call("begin_document", json{{"name", "Veltano-b.json"}, {"size", 4}});
  EXPECT_FALSE(busy.resolved);
  EXPECT_EQ(busy.value, "busy");
  EXPECT_EQ(call("discard_document", json{{"id", 1}}).value, nullptr);
  // Discarding made room for a new transfer. The id is 2, so ids are not reused and the refused
  // call above took none.
  EXPECT_EQ(call("begin_document", json{{"name", "Veltano-b.json"}, {"size", 4}}).value, 2);
}

TEST_F(Dispatch, TwoSavesOfOneTransferTheSecondIsIncomplete) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("veltano-commands-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  call("begin_document", json{{"name", "Veltano-report.csv"}, {"size", 3}});
  call("document_chunk", std::vector<std::uint8_t>{'a', ',', 'b'}, {{"x-veltano-document", "1"}, {"x-veltano-offset", "0"}});

  // Uses start, because call would wait for a reply that cannot come before the dialog is
  // answered.
  auto first = start("save_document", json{{"id", 1}});
  // Makes sure the first save has reached the dialog before the second is sent; otherwise either
  // could come first.
  dialog.wait_shown();
  Outcome second = call("save_document", json{{"id", 1}});
  EXPECT_FALSE(second.resolved);
  // Comes back while the first dialog is still open, so the second save did not wait in a dialog
  // of its own.
  EXPECT_EQ(second.value, "incomplete");

  dialog.answer(folder / "report.csv");
  // get() would block forever on a save that never finished, so the test stops here instead.
  ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
  Outcome saved = first.get();
  EXPECT_TRUE(saved.resolved) << saved.value;
  EXPECT_EQ(saved.value, nullptr);
  std::ifstream in(folder / "report.csv");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a,b");
  std::filesystem::remove_all(folder);
}

TEST_F(Dispatch, StoreCommands) {
  EXPECT_EQ(call("review_info").value, nullptr);
  Outcome review = call("request_review");
  // Having no store is a normal answer: the command resolves with false instead of rejecting.
  EXPECT_TRUE(review.resolved);
  EXPECT_EQ(review.value, false);
  EXPECT_EQ(call("open_support", json{{"action", "support"}}).value, true);
  EXPECT_EQ(call("open_support", json{{"action", "feedback"}}).value, true);
  // The action is case-sensitive, and an unknown one resolves with false.
  EXPECT_EQ(call("open_support", json{{"action", "Support"}}).value, false);
  EXPECT_EQ(call("open_support", json{{"action", "rate"}}).value, false);
  // Exactly two links, so the two refused actions never reached the launcher.
  EXPECT_EQ(links.opened, (std::vector<std::string>{"mailto:help@example.org?subject=Veltano%20Support",
                                                    "mailto:help@example.org?subject=Veltano%20Feedback"}));
}

// A store package, as the platform would report it where there is one.
class PackagedStore final : public platform::StoreReview {
 public:
  std::optional<platform::ReviewInfo> info() override {
    return platform::ReviewInfo{.platform = "windows", .available = true, .version = "1.4.20", .build = "7"};
  }
  bool request() override { return true; }
};

TEST_F(Dispatch, ReviewCommandsAnswerWithWhatTheStoreReports) {
  PackagedStore store;
  Context packaged{window_mode, documents, window, dialog, links, store, runtime, PlayerRequests{}, {}, {}, ""};
  auto ask = [&packaged](const std::string& name) {
    std::promise<Outcome> done;
    auto answer = done.get_future();
    EXPECT_TRUE(dispatch(surface(), packaged, Request{name, json::object(), {}},
                         Reply{[&](json value) { done.set_value({true, std::move(value)}); },
                               [&](json error) { done.set_value({false, std::move(error)}); }}));
    EXPECT_EQ(answer.wait_for(5s), std::future_status::ready) << name;
    return answer.get();
  };
  EXPECT_EQ(ask("review_info").value,
            (json{{"platform", "windows"}, {"available", true}, {"version", "1.4.20"}, {"build", "7"}}));
  EXPECT_EQ(ask("request_review").value, true);
}

// The MIDI service answers only the main window's view while it shows the interface itself.
TEST_F(Dispatch, InstrumentMidiRejectsWithNullOutsideTheInterface) {
  // After the empty caller, each row gets one thing wrong: the window name, a host that only
  // begins like the right one, the scheme, or a host with one extra letter.
  const std::pair<const char*, const char*> callers[] = {
      {"", ""},
      {"mini", "veltano://app/index.html"},
      {"main", "veltano://app.example.org/index.html"},
      {"main", "https://app/index.html"},
      {"main", "veltano://appx/"},
  };
  for (const auto& [window, address] : callers) {
    // The fixture keeps adding numbers, so the list is emptied for the comparison at the end of
    // each round.
    channels.clear();
    // The arguments are valid, so only the caller's window or address can be the reason for a
    // refusal.
    Request request{"instrument_midi", json{{"request", {{"action", "ports"}}}, {"events", "__veltano_channel__:4"}}, {}};
    request.window = window;
    request.address = address;
    std::promise<Outcome> outcome;
    dispatch(surface(), context, request,
             Reply{[&](json value) { outcome.set_value({true, std::move(value)}); },
                   [&](json error) { outcome.set_value({false, std::move(error)}); }});
    // Waits for the reply, which also keeps the promise captured by reference alive until it has
    // been set.
    const Outcome got = outcome.get_future().get();
    EXPECT_FALSE(got.resolved) << window << " " << address;
    // The error is null rather than a text, unlike the argument errors above.
    EXPECT_EQ(got.value, nullptr) << window << " " << address;
    // Channel 4 was requested even though the call was refused, so the arguments are read before
    // the refusal.
    EXPECT_EQ(channels, std::vector<std::uint32_t>{4});
  }
}

}  // namespace
}  // namespace veltano::commands
