// The byte-stream reader of MIDI input: each case's stream read as it arrived (in the pieces
// given), then again one byte at a time and all at once, which must give the same messages.
#include "midi/message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltano::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
  std::string name;
  std::vector<Bytes> pieces;
  std::vector<Bytes> messages;
};

std::vector<Bytes> read_all(MessageReader& reader, const std::vector<Bytes>& pieces) {
  std::vector<Bytes> messages;
  for (const Bytes& piece : pieces) {
    reader.read(piece, [&](std::span<const std::uint8_t> message) {
      messages.emplace_back(message.begin(), message.end());
    });
  }
  return messages;
}

Bytes joined(const std::vector<Bytes>& pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

class Reading : public ::testing::TestWithParam<Case> {};

TEST_P(Reading, GivesTheMessagesHoweverTheBytesAreCut) {
  const Case& c = GetParam();
  MessageReader as_given;
  EXPECT_EQ(read_all(as_given, c.pieces), c.messages) << "in the pieces given";
  std::vector<Bytes> single;
  for (const std::uint8_t byte : joined(c.pieces)) single.push_back({byte});
  MessageReader bytewise;
  EXPECT_EQ(read_all(bytewise, single), c.messages) << "one byte at a time";
  MessageReader whole;
  EXPECT_EQ(read_all(whole, {joined(c.pieces)}), c.messages) << "all at once";
}

const Case kCases[] = {
    {"RunningStatus",
     {{0x90, 0x3C, 0x64, 0x3E, 0x50, 0x40}, {0x00}},
     {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x50}, {0x90, 0x40, 0x00}}},
    {"RunningStatusOfOneDataByte",
     {{0xC0, 0x05, 0x06}, {0xD1, 0x10, 0x11}},
     {{0xC0, 0x05}, {0xC0, 0x06}, {0xD1, 0x10}, {0xD1, 0x11}}},
    {"EveryChannelKindHasItsLength",
     {{0x80, 1, 2, 0xA0, 3, 4, 0xB0, 5, 6, 0xC0, 7, 0xD0, 8, 0xE0, 9, 10}},
     {{0x80, 1, 2}, {0xA0, 3, 4}, {0xB0, 5, 6}, {0xC0, 7}, {0xD0, 8}, {0xE0, 9, 10}}},
    {"SysExSplitOverEvents",
     {{0xF0, 0x41}, {0x42, 0x43}, {0x44, 0xF7}, {0xB0, 0x51, 0x7F}},
     {{0xB0, 0x51, 0x7F}}},
    {"SysExEndedByAStatusByte",
     {{0xF0, 0x41, 0x42}, {0xB0, 0x51, 0x7F}, {0x90, 0x3C, 0x64}},
     {{0xB0, 0x51, 0x7F}, {0x90, 0x3C, 0x64}}},
    {"SysExEndedInsideOneEvent",
     {{0xF0, 0x41, 0x42, 0x90, 0x3C, 0x64, 0x3E, 0x00}},
     {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x00}}},
    {"SysExEndedBySystemCommon", {{0xF0, 0x41, 0xF3, 0x05, 0x06}}, {{0xF3, 0x05}}},
    {"RealTimeInsideSysEx",
     {{0xF0, 0x41, 0xF8, 0x42}, {0xFA, 0xF7, 0xFC}},
     {{0xF8}, {0xFA}, {0xFC}}},
    {"RealTimeInsideANoteOn",
     {{0x90, 0xF8, 0x3C}, {0xFE, 0x64, 0x3E, 0xFC, 0x50}},
     {{0xF8}, {0xFE}, {0x90, 0x3C, 0x64}, {0xFC}, {0x90, 0x3E, 0x50}}},
    {"DataBytesWithoutAStatus", {{0x3C, 0x64}, {0x7F, 0x90, 0x3C, 0x64}}, {{0x90, 0x3C, 0x64}}},
    {"DataBytesAfterSysExHaveNoStatus",
     {{0x90, 0x3C, 0x64, 0xF0, 0x01, 0xF7, 0x3E, 0x50}},
     {{0x90, 0x3C, 0x64}}},
    {"AMessageCutShortIsDropped",
     {{0x90, 0x3C}, {0xB0, 0x51, 0x7F}, {0xE0, 0x01, 0xC0, 0x05}},
     {{0xB0, 0x51, 0x7F}, {0xC0, 0x05}}},
    {"SystemCommonLengths",
     {{0xF1, 0x23, 0xF2, 0x01, 0x02, 0xF3, 0x05, 0xF6}},
     {{0xF1, 0x23}, {0xF2, 0x01, 0x02}, {0xF3, 0x05}, {0xF6}}},
    {"SystemCommonEndsRunningStatus",
     {{0x90, 0x3C, 0x64, 0xF6, 0x3E, 0x50, 0xF1, 0x01, 0x02}},
     {{0x90, 0x3C, 0x64}, {0xF6}, {0xF1, 0x01}}},
    {"UndefinedStatusesEndRunningStatusAndDeliverNothing",
     {{0x90, 0x3C, 0x64, 0xF4, 0x3E, 0x50, 0xB0, 1, 2, 0xF5, 3, 4}},
     {{0x90, 0x3C, 0x64}, {0xB0, 1, 2}}},
    {"ALoneEndOfSysExIsIgnored", {{0xF7}, {0x90, 0x3C, 0x64}}, {{0x90, 0x3C, 0x64}}},
    {"EveryRealTimeByteArrivesAlone",
     {{0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}},
     {{0xF8}, {0xF9}, {0xFA}, {0xFB}, {0xFC}, {0xFD}, {0xFE}, {0xFF}}},
};

INSTANTIATE_TEST_SUITE_P(Streams, Reading, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

TEST(MessageReader, ALongSysExIsReadPastWithoutHoldingIt) {
  Bytes stream{0xF0};
  stream.insert(stream.end(), 1 << 20, 0x41);
  stream.insert(stream.end(), {0x90, 0x3C, 0x64});
  MessageReader reader;
  EXPECT_EQ(read_all(reader, {stream}), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
}

TEST(MessageReader, ResetForgetsTheMessageUnderWayAndTheRunningStatus) {
  MessageReader reader;
  EXPECT_EQ(read_all(reader, {{0x90, 0x3C, 0x64, 0x3E}}), (std::vector<Bytes>{{0x90, 0x3C, 0x64}}));
  reader.reset();
  EXPECT_EQ(read_all(reader, {{0x50, 0x3C, 0x64}}), std::vector<Bytes>{});
  EXPECT_EQ(read_all(reader, {{0xC0, 0x05}}), (std::vector<Bytes>{{0xC0, 0x05}}));
}

}  // namespace
}  // namespace veltano::midi
