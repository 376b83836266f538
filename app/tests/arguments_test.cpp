#include "arguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace veltano::arguments {
namespace {

using nlohmann::json;

// Every read as a JSON value, so one table covers them all.
using Read = std::function<json(const Reader&)>;
const Read u32 = [](const Reader& r) { return r.u32("a"); };
const Read number = [](const Reader& r) { return r.number("a"); };
const Read numbers = [](const Reader& r) { return r.numbers("a", 3); };
const Read channel = [](const Reader& r) { return r.channel("a"); };
const Read optional_u32 = [](const Reader& r) {
  auto value = r.optional_u32("a");
  return value ? json(*value) : json("none");
};
const Read optional_channel = [](const Reader& r) {
  auto value = r.optional_channel("a");
  return value ? json(*value) : json("none");
};
const Read nested_choice = [](const Reader& r) {
  return r.object("a").choice("b", {"one", "two"});
};

// A null error marks a row that must succeed; otherwise value is ignored and error must appear
// somewhere in the message.
struct Case {
  const char* name;
  json body;
  Read read;
  json value;         // what the read returns, when it succeeds
  const char* error;  // what the rejection says, when it does not
};

const Case cases[] = {
    {"largest u32", {{"a", 4294967295u}}, u32, 4294967295u, nullptr},
    {"u32 one past", {{"a", 4294967296u}}, u32, nullptr, "\"a\": expected an unsigned integer of at most 4294967295"},
    {"negative", {{"a", -1}}, u32, nullptr, "\"a\": expected an unsigned"},
    {"whole float", {{"a", 1.0}}, u32, nullptr, "\"a\": expected an unsigned"},
    {"boolean as unsigned", {{"a", true}}, u32, nullptr, "\"a\": expected an unsigned"},
    {"missing", {{"b", 1}}, u32, nullptr, "command test: missing argument \"a\""},
    {"not an object", json::array({1}), u32, nullptr, "missing argument \"a\""},
    {"integer as number", {{"a", 2}}, number, 2.0, nullptr},
    {"boolean as number", {{"a", true}}, number, nullptr, "\"a\": expected a number"},
    {"boolean among numbers", {{"a", {1, true}}}, numbers, nullptr, "\"a\": expected an array of numbers"},
    {"most numbers", {{"a", {1, 2.5, -3}}}, numbers, {1.0, 2.5, -3.0}, nullptr},
    {"one number too many", {{"a", {1, 2, 3, 4}}}, numbers, nullptr,
     "\"a\": expected an array of at most 3 numbers"},
    {"channel", {{"a", "__veltano_channel__:7"}}, channel, 7, nullptr},
    {"channel past u32", {{"a", "__veltano_channel__:4294967296"}}, channel, nullptr, "\"a\": expected a channel"},
    {"channel without number", {{"a", "__veltano_channel__:"}}, channel, nullptr, "\"a\": expected a channel"},
    {"channel without marker", {{"a", "7"}}, channel, nullptr, "\"a\": expected a channel"},
    {"absent optional", json::object(), optional_u32, "none", nullptr},
    {"null optional", {{"a", nullptr}}, optional_u32, "none", nullptr},
    {"present optional", {{"a", 3}}, optional_u32, 3, nullptr},
    {"wrong optional", {{"a", "3"}}, optional_u32, nullptr, "\"a\": expected an unsigned"},
    {"null channel", {{"a", nullptr}}, optional_channel, "none", nullptr},
    {"absent channel", json::object(), optional_channel, nullptr, "missing argument \"a\""},
    {"nested choice", {{"a", {{"b", "two"}}}}, nested_choice, "two", nullptr},
    {"nested missing", {{"a", json::object()}}, nested_choice, nullptr, "missing argument \"a.b\""},
    {"nested not a choice", {{"a", {{"b", "three"}}}}, nested_choice, nullptr,
     "invalid argument \"a.b\": expected one of \"one\", \"two\", not \"three\""},
    {"nested not an object", {{"a", "b"}}, nested_choice, nullptr, "invalid argument \"a\": expected an object"},
};

TEST(Arguments, ReadsOrRejectsNamingTheCommandAndKey) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built outside the try, so a row's rejection must come from the read and not from the
    // constructor; this includes the body that is not an object.
    const Reader reader("test", c.body);
    try {
      const json value = c.read(reader);
      // Fails when a read succeeds although the row expects a rejection.
      EXPECT_EQ(c.error, nullptr) << "read " << value;
      EXPECT_EQ(value, c.value);
    } catch (const Error& error) {
      // Must be an ASSERT, because the search below cannot take a null pointer; it ends the whole
      // test, not just this row.
      ASSERT_NE(c.error, nullptr) << error.what();
      const std::string text = error.what();
      EXPECT_TRUE(text.starts_with("command test: ")) << text;
      EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
  }
}

// An arguments object whose key "a" holds `depth - 1` nested levels of `kind` (object or array).
json nested(std::size_t depth, json::value_t kind) {
  json inner = kind == json::value_t::array ? json::array() : json::object();
  // The outer object and the innermost container are two levels already, so the loop adds the
  // rest: depth 3 makes one pass and gives {"a":{"a":{}}} for objects.
  for (std::size_t level = 2; level < depth; ++level) {
    inner = kind == json::value_t::array ? json::array({std::move(inner)}) : json{{"a", std::move(inner)}};
  }
  // Depth 1 is the bare arguments object, and the inner value is thrown away.
  return depth == 1 ? json::object() : json{{"a", std::move(inner)}};
}

TEST(Arguments, NestingPastTheBoundIsRefusedBeforeAnyRead) {
  struct Depth {
    std::size_t depth;
    bool refused;
  };
  for (json::value_t kind : {json::value_t::object, json::value_t::array}) {
    // Tries the shallowest body, the last accepted depth, the first refused one and one far past
    // the bound.
    for (Depth d : {Depth{1, false}, Depth{max_depth, false}, Depth{max_depth + 1, true}, Depth{100'000, true}}) {
      SCOPED_TRACE(std::to_string(d.depth) + (kind == json::value_t::array ? " arrays" : " objects"));
      try {
        // No read follows, so a refusal can only come from the constructor.
        const Reader reader("mini", nested(d.depth, kind));
        EXPECT_FALSE(d.refused);
      } catch (const Error& error) {
        EXPECT_TRUE(d.refused);
        // The whole text is compared, so changing max_depth also means changing the 64 here.
        EXPECT_STREQ(error.what(), "command mini: arguments nest deeper than 64 levels");
      }
    }
  }
}

}  // namespace
}  // namespace veltano::arguments
