// Posted arguments as the host takes them: JSON text, measured before it is copied.
#include "bridge/posted_arguments.h"

#include <gtest/gtest.h>

#include <string>

#include "arguments.h"

namespace veltano::bridge {
namespace {

using nlohmann::json;

// What taking `text` gave: the parsed value, or the rejection for `command`; and whether the
// text was copied at all.
struct Taken {
  json value;           // null when refused
  std::string refusal;  // empty when taken
  bool copied = false;
};

Taken take(const std::string& text, std::size_t length) {
  Taken taken;
  const commands::Request::Body body = arguments_from_text(length, [&] {
    taken.copied = true;
    return text;
  });
  if (const auto* refused = std::get_if<commands::RefusedArguments>(&body)) {
    taken.refusal = refused->error("start_audio");
  } else {
    taken.value = std::get<json>(body);
  }
  return taken;
}

Taken take(const std::string& text) {
  return take(text, text.size());
}

// An arguments object whose JSON text is exactly `length` characters.
std::string text_of_length(std::size_t length) {
  const std::string frame = R"({"a":""})";
  return R"({"a":")" + std::string(length - frame.size(), 'x') + R"("})";
}

TEST(PostedArguments, TheLargestRequestFitsTheBound) {
  // start_audio with the most values a packet holds, each the longest number JSON.stringify
  // writes, and every other key at its longest.
  json values = json::array();
  for (std::size_t i = 0; i < VELTANO_MAX_VALUES; ++i) values.push_back(-2.2250738585072014e-308);
  const json largest{{"run", 4294967295u},
                     {"values", values},
                     {"seconds", 4294967295u},
                     {"feed", "__veltano_channel__:4294967295"},
                     {"midiSession", 4294967295u}};
  const std::string text = largest.dump();
  ASSERT_NE(text.find("-2.2250738585072014e-308,"), std::string::npos)
      << "written as the page writes it";
  EXPECT_LE(text.size(), arguments::max_text_length);

  const Taken taken = take(text);
  ASSERT_EQ(taken.refusal, "");
  const arguments::Reader args("start_audio", taken.value);
  EXPECT_EQ(args.numbers("values", VELTANO_MAX_VALUES).size(), VELTANO_MAX_VALUES);
}

TEST(PostedArguments, TextOverTheBoundIsRefusedUncopied) {
  const std::string too_long = "command start_audio: arguments are longer than " +
                               std::to_string(arguments::max_text_length) + " characters";
  const struct {
    const char* name;
    std::size_t length;
    bool refused;
  } cases[] = {
      {"at the bound", arguments::max_text_length, false},
      {"one over", arguments::max_text_length + 1, true},
      {"40 million", 40'000'000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The real text up to the bound; beyond it the claimed length alone must refuse it.
    const Taken taken =
        take(text_of_length(std::min(c.length, arguments::max_text_length + 1)), c.length);
    EXPECT_EQ(taken.copied, !c.refused);
    EXPECT_EQ(taken.refusal, c.refused ? too_long : "");
    if (!c.refused) {
      EXPECT_EQ(taken.value["a"].get<std::string>().size(), c.length - 8);
    }
  }
}

TEST(PostedArguments, TextThatIsNotJsonOrNestsTooDeepIsRefusedBeforeParsing) {
  const std::string not_text = "command start_audio: arguments are not JSON text";
  const std::string too_deep = "command start_audio: arguments nest deeper than 64 levels";
  const auto nested = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  const struct {
    const char* name;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"empty", "", not_text},
      {"cut short", R"({"run":1,"values":[1,2)", not_text},
      {"trailing comma", "[1,]", not_text},
      {"two values", "{} {}", not_text},
      {"null", "null", ""},
      {"64 levels", nested(64), ""},
      {"65 levels", nested(65), too_deep},
      {"65 levels of objects", std::string(64, '[') + R"({"a":1})" + std::string(64, ']'),
       too_deep},
      // Nearly every character a bracket: refused without building a level of it.
      {"2 million levels", nested(2'000'000), too_deep},
      {"brackets inside a string", R"({"a":")" + std::string(100, '[') + R"(\"]"})", ""},
      {"closing brackets first", "]]]" + nested(64), not_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(take(c.text).refusal, c.refusal);
  }
  EXPECT_EQ(std::get<commands::RefusedArguments>(arguments_not_text()).error("mini"),
            "command mini: arguments are not JSON text");
}

}  // namespace
}  // namespace veltano::bridge
