// The text rules of the photo reader as a whole: read glyphs and equals signs in, tempo and meter
// out.
#include "analysis/marking_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using veltano::marking::Box;
using veltano::marking::Glyph;
using veltano::marking::read_text;
using veltano::marking::TextMarking;

constexpr int kHeight = 20;  // every glyph's height unless a case says otherwise
constexpr int kWidth = 12;
constexpr int kGap = 3;
constexpr int kTop = 100;

struct Line {
  std::vector<Glyph> glyphs;
  std::vector<Box> equals;
  int next = 60;  // left edge of the next glyph

  // Glyphs of `text` side by side from the current place, each read with `loss`.
  Line& text(const std::string& characters, double loss = 0.05) {
    for (const char c : characters) glyph(c, loss);
    return *this;
  }
  Line& glyph(char c, double loss = 0.05, int top = kTop, int height = kHeight) {
    glyphs.push_back({{next, top, next + kWidth, top + height}, {c, loss}});
    next += kWidth + kGap;
    return *this;
  }
  Line& skip(int pixels) {
    next += pixels;
    return *this;
  }
  // An equals sign whose right edge is `gap` before the next glyph, spanning `top`..`bottom`.
  Line& sign(int gap = 6, int top = kTop + 6, int bottom = kTop + 14) {
    equals.push_back({next - gap - 14, top, next - gap, bottom});
    return *this;
  }
  TextMarking read() const { return read_text(glyphs, equals); }
};

// "equals and 96" → "equals_and_96", a test name gtest accepts.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

struct TempoCase {
  const char* name;
  Line line;
  int bpm;
};

void PrintTo(const TempoCase& c, std::ostream* os) {
  *os << c.name;
}

class TempoText : public testing::TestWithParam<TempoCase> {};

TEST_P(TempoText, ReadsTheTempo) {
  EXPECT_EQ(GetParam().line.read().bpm, GetParam().bpm) << GetParam().name;
}

// 1.55 × 20 = 31 px and 0.16 × 20 = 3.2 px: the bounds of the equals sign's place.
INSTANTIATE_TEST_SUITE_P(
    MarkingText, TempoText,
    testing::Values(
        TempoCase{"equals and 96", Line{}.sign().text("96"), 96},
        TempoCase{"96 alone", Line{}.text("96"), 0},
        TempoCase{"120 BPM", Line{}.text("120BPM"), 120},
        TempoCase{"120 followed by BP only", Line{}.text("120BP"), 0},
        TempoCase{"equals and 500", Line{}.sign().text("500"), 0},
        TempoCase{"equals and 400", Line{}.sign().text("400"), 400},
        TempoCase{"equals and 401", Line{}.sign().text("401"), 0},
        TempoCase{"401 BPM", Line{}.text("401BPM"), 0},
        TempoCase{"equals and a one-digit number", Line{}.sign().text("9"), 0},
        TempoCase{"a one-digit number and BPM", Line{}.text("9BPM"), 0},
        TempoCase{"equals and 10", Line{}.sign().text("10"), 10},
        TempoCase{"the sign 30 px to the left", Line{}.sign(30).text("96"), 96},
        TempoCase{"the sign 31 px to the left", Line{}.sign(31).text("96"), 0},
        TempoCase{"the sign overlapping the digit", Line{}.sign(-1).text("96"), 0},
        TempoCase{"the sign's top 3 px above the digit's", Line{}.sign(6, kTop - 3).text("96"), 96},
        TempoCase{"the sign's top 4 px above the digit's", Line{}.sign(6, kTop - 4).text("96"), 0},
        TempoCase{"the sign ending at the digit's bottom",
                  Line{}.sign(6, kTop + 6, kTop + kHeight).text("96"), 96},
        TempoCase{"the sign reaching below the digit",
                  Line{}.sign(6, kTop + 6, kTop + kHeight + 1).text("96"), 0},
        TempoCase{"a first digit of loss 0.136", Line{}.sign().glyph('9', 0.136).text("6"), 96},
        TempoCase{"a first digit of loss 0.137", Line{}.sign().glyph('9', 0.137).text("6"), 0},
        TempoCase{"a second digit of loss 0.15", Line{}.sign().text("9").glyph('6', 0.15), 96},
        TempoCase{"a second digit of loss 0.151", Line{}.sign().text("9").glyph('6', 0.151), 0},
        // 0.9 × 20 = 18 px between glyphs; the fixture's own gap is 3.
        TempoCase{"digits 18 px apart", Line{}.sign().text("9").skip(15).text("6"), 96},
        TempoCase{"digits 19 px apart", Line{}.sign().text("9").skip(16).text("6"), 0},
        // 0.33 × 20 = 6.6 px of baseline and 0.4 × 20 = 8 px of height: glyphs off the line are
        // passed over.
        TempoCase{"a second digit 6 px lower", Line{}.sign().text("9").glyph('6', 0.05, kTop + 6),
                  96},
        TempoCase{"a second digit 7 px lower, then one on the line",
                  Line{}.sign().text("9").glyph('6', 0.05, kTop + 7).text("6"), 96},
        TempoCase{"a second digit 8 px taller",
                  Line{}.sign().text("9").glyph('6', 0.05, kTop - 8, kHeight + 8), 96},
        TempoCase{"a second digit 9 px taller, then one of the line's height",
                  Line{}.sign().text("9").glyph('6', 0.05, kTop - 9, kHeight + 9).text("6"), 96},
        TempoCase{"an unread glyph ends the number", Line{}.sign().text("9").glyph(0).text("6"), 0},
        TempoCase{"the first tempo found wins", Line{}.sign().text("72").skip(40).sign().text("96"),
                  72},
        TempoCase{"a bare number before a marked one", Line{}.text("88").skip(60).sign().text("96"),
                  96}),
    case_name<TempoCase>);

struct MeterCase {
  const char* name;
  Line line;
  int numerator;
  int denominator;
};

void PrintTo(const MeterCase& c, std::ostream* os) {
  *os << c.name;
}

class MeterText : public testing::TestWithParam<MeterCase> {};

TEST_P(MeterText, ReadsTheMeter) {
  const TextMarking read = GetParam().line.read();
  EXPECT_EQ(read.numerator, GetParam().numerator) << GetParam().name;
  EXPECT_EQ(read.denominator, GetParam().denominator) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    MarkingText, MeterText,
    testing::Values(
        MeterCase{"3/4", Line{}.text("3/4"), 3, 4}, MeterCase{"6/8", Line{}.text("6/8"), 6, 8},
        MeterCase{"12/16", Line{}.text("12/16"), 12, 16},
        MeterCase{"32/2", Line{}.text("32/2"), 32, 2}, MeterCase{"40/4", Line{}.text("40/4"), 0, 0},
        MeterCase{"3/3", Line{}.text("3/3"), 0, 0}, MeterCase{"3/32", Line{}.text("3/32"), 0, 0},
        MeterCase{"3 4 without a slash", Line{}.text("34"), 0, 0},
        MeterCase{"3/4 after a tempo", Line{}.sign().text("96").skip(40).text("3/4"), 3, 4},
        MeterCase{"the first meter wins", Line{}.text("3/4").skip(40).text("6/8"), 3, 4}),
    case_name<MeterCase>);

TEST(MarkingText, TempoAndMeterOnOneLine) {
  const TextMarking read = Line{}.sign().text("132").skip(40).text("5/8").read();
  EXPECT_EQ(read.bpm, 132);
  EXPECT_EQ(read.numerator, 5);
  EXPECT_EQ(read.denominator, 8);
}

}  // namespace
