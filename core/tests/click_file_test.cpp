// The strict click reader over WAVE, AIFF and AIFC files built byte by byte: every encoding it
// takes gives the same mono samples, and every malformed file is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/click_file.h"

namespace {

using veltano::analysis::parseClickFile;
using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v, bool big) {
  if (big) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  } else {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
}
void put32(Bytes& b, uint32_t v, bool big) {
  if (big) {
    put16(b, v >> 16, true);
    put16(b, v & 0xFFFF, true);
  } else {
    put16(b, v & 0xFFFF, false);
    put16(b, v >> 16, false);
  }
}
void put_tag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

void put_chunk(Bytes& b, const char* tag, const Bytes& body, bool big, bool pad = true) {
  put_tag(b, tag);
  put32(b, static_cast<uint32_t>(body.size()), big);
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2 == 1) b.push_back(0);
}

// Samples as stored: `bits` wide, in the given byte order, integer (signed, or offset by 128 for
// 8-bit WAVE) or float.
Bytes encode(const std::vector<double>& values, int bits, bool big, bool floating, bool unsigned8) {
  Bytes out;
  for (const double v : values) {
    if (floating) {
      const auto f = static_cast<float>(v);
      uint32_t word;
      std::memcpy(&word, &f, sizeof word);
      put32(out, word, big);
      continue;
    }
    const double scale = bits == 8    ? 128.0
                         : bits == 16 ? 32768.0
                         : bits == 24 ? 8388608.0
                                      : 2147483648.0;
    const auto word = static_cast<uint32_t>(static_cast<int64_t>(v * scale));
    if (bits == 8) {
      out.push_back(static_cast<uint8_t>(unsigned8 ? word + 128 : word));
    } else if (bits == 16) {
      put16(out, word & 0xFFFF, big);
    } else if (bits == 24) {
      const uint8_t b0 = word & 0xFF, b1 = (word >> 8) & 0xFF, b2 = (word >> 16) & 0xFF;
      if (big)
        out.insert(out.end(), {b2, b1, b0});
      else
        out.insert(out.end(), {b0, b1, b2});
    } else {
      put32(out, word, big);
    }
  }
  return out;
}

struct WaveSpec {
  uint32_t tag = 1;
  uint32_t channels = 1;
  uint32_t rate = 48000;
  int bits = 16;
  bool extensible = false;
  // Faults to plant.
  int size_error = 0;
  int block_align_error = 0;
  int byte_rate_error = 0;
  int valid_bits_error = 0;
  uint32_t extension = 22;
  bool wrong_guid = false;
  bool second_format = false;
  bool second_data = false;
  bool no_data = false;
  bool no_format = false;
};

Bytes wave(const std::vector<double>& samples, const WaveSpec& s) {
  Bytes fmt;
  const uint32_t align = s.channels * static_cast<uint32_t>(s.bits) / 8 + s.block_align_error;
  put16(fmt, s.extensible ? 65534 : s.tag, false);
  put16(fmt, s.channels, false);
  put32(fmt, s.rate, false);
  put32(fmt, s.rate * (align - s.block_align_error) + s.byte_rate_error, false);
  put16(fmt, align, false);
  put16(fmt, static_cast<uint32_t>(s.bits), false);
  if (s.extensible) {
    put16(fmt, s.extension, false);
    put16(fmt, static_cast<uint32_t>(s.bits + s.valid_bits_error), false);
    put32(fmt, 0, false);  // channel mask
    put32(fmt, s.tag, false);
    const Bytes tail = {0x00, 0x00, 0x10, 0x00,
                        0x80, 0x00, 0x00, 0xAA,
                        0x00, 0x38, 0x9B, static_cast<uint8_t>(s.wrong_guid ? 0x72 : 0x71)};
    fmt.insert(fmt.end(), tail.begin(), tail.end());
  }
  Bytes b;
  put_tag(b, "RIFF");
  put32(b, 0, false);
  put_tag(b, "WAVE");
  put_chunk(b, "LIST", {'a', 'b', 'c'}, false);  // an odd chunk the reader skips with its pad
  if (!s.no_format) put_chunk(b, "fmt ", fmt, false);
  if (s.second_format) put_chunk(b, "fmt ", fmt, false);
  const Bytes data = encode(samples, s.bits, false, s.tag == 3, true);
  if (!s.no_data) put_chunk(b, "data", data, false);
  if (s.second_data) put_chunk(b, "data", data, false);
  const auto riff = static_cast<uint32_t>(b.size() - 8 + s.size_error);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return b;
}

// The 80-bit extended float of a positive rate, exact for whole numbers.
Bytes extended(double rate, uint32_t low = 0) {
  uint32_t exponent = 16383 + 31;
  auto high = static_cast<uint64_t>(rate);
  while (!(high & 0x80000000u)) {
    high <<= 1;
    --exponent;
  }
  Bytes b;
  put16(b, exponent, true);
  put32(b, static_cast<uint32_t>(high), true);
  put32(b, low, true);
  return b;
}

struct AiffSpec {
  const char* form = "AIFF";
  const char* compression = "NONE";
  uint32_t channels = 1;
  int bits = 16;
  double rate = 44100;
  Bytes rate_bytes;  // instead of `rate` when set
  int count_error = 0;
  uint32_t offset = 0;
  int size_error = 0;
};

Bytes aiff(const std::vector<double>& samples, const AiffSpec& s) {
  const bool aifc = std::strcmp(s.form, "AIFC") == 0;
  const bool little = aifc && std::strcmp(s.compression, "sowt") == 0;
  const bool floating =
      aifc && (std::strcmp(s.compression, "fl32") == 0 || std::strcmp(s.compression, "FL32") == 0);
  Bytes comm;
  put16(comm, s.channels, true);
  put32(comm, static_cast<uint32_t>(samples.size() / s.channels + s.count_error), true);
  put16(comm, static_cast<uint32_t>(s.bits), true);
  const Bytes rate = s.rate_bytes.empty() ? extended(s.rate) : s.rate_bytes;
  comm.insert(comm.end(), rate.begin(), rate.end());
  if (aifc) {
    put_tag(comm, s.compression);
    comm.push_back(0);  // an empty name
    comm.push_back(0);
  }
  Bytes ssnd;
  put32(ssnd, s.offset, true);
  put32(ssnd, 0, true);
  ssnd.insert(ssnd.end(), s.offset, 0);
  const Bytes data = encode(samples, s.bits, !little, floating, false);
  ssnd.insert(ssnd.end(), data.begin(), data.end());
  Bytes b;
  put_tag(b, "FORM");
  put32(b, 0, true);
  put_tag(b, s.form);
  if (aifc) put_chunk(b, "FVER", {0xA2, 0x80, 0x51, 0x40}, true);
  put_chunk(b, "COMM", comm, true);
  put_chunk(b, "SSND", ssnd, true);
  const auto form = static_cast<uint32_t>(b.size() - 8 + s.size_error);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(form >> (24 - 8 * i));
  return b;
}

struct Read {
  bool ok = false;
  uint32_t rate = 0;
  std::vector<float> mono;
};

Read read(const Bytes& bytes) {
  std::vector<float> mono(bytes.size());
  const auto file = parseClickFile(bytes, mono);
  if (!file) return {};
  mono.resize(file->frames);
  return {true, file->rate, mono};
}

// Values every encoding holds exactly, from full negative scale to a small step.
const std::vector<double> kValues = {0.5, -0.25, 0.75, -1.0, 0.125, 0.0, -0.5, 0.25};

struct GoodCase {
  std::string name;
  Bytes file;
  uint32_t rate;
};

std::vector<GoodCase> good_cases() {
  std::vector<GoodCase> cases;
  for (const int bits : {8, 16, 24, 32}) {
    cases.push_back({"wave_int" + std::to_string(bits), wave(kValues, {.bits = bits}), 48000});
    cases.push_back(
        {"aiff_int" + std::to_string(bits), aiff(kValues, {.bits = bits, .rate = 8000}), 8000});
    for (const char* compression : {"NONE", "twos", "sowt"}) {
      cases.push_back({std::string("aifc_") + compression + std::to_string(bits),
                       aiff(kValues, {.form = "AIFC", .compression = compression, .bits = bits}),
                       44100});
    }
  }
  cases.push_back({"wave_float", wave(kValues, {.tag = 3, .rate = 192000, .bits = 32}), 192000});
  cases.push_back(
      {"wave_extensible_int24", wave(kValues, {.bits = 24, .extensible = true}), 48000});
  cases.push_back(
      {"wave_extensible_float", wave(kValues, {.tag = 3, .bits = 32, .extensible = true}), 48000});
  for (const char* compression : {"fl32", "FL32"}) {
    cases.push_back({std::string("aifc_") + compression,
                     aiff(kValues, {.form = "AIFC", .compression = compression, .bits = 32}),
                     44100});
  }
  cases.push_back({"aiff_sound_after_offset", aiff(kValues, {.offset = 6}), 44100});
  return cases;
}

class ClickFileReads : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ClickFileReads, EveryEncodingGivesTheSameSamples) {
  const Read r = read(GetParam().file);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.rate, GetParam().rate);
  ASSERT_EQ(r.mono.size(), kValues.size());
  for (size_t i = 0; i < kValues.size(); ++i) EXPECT_EQ(r.mono[i], kValues[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Encodings, ClickFileReads, ::testing::ValuesIn(good_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ClickFile, TheLowestTwentyFourBitWordIsMinusOne) {
  // 0x800000 in either byte order, and the words beside it.
  const std::vector<float> expected = {-1.0f, 8388607 / 8388608.0f, -1 / 8388608.0f, 0.0f};
  for (const bool big : {false, true}) {
    const Bytes samples =
        big ? Bytes{0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}
            : Bytes{0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    Bytes file = big ? aiff({0, 0, 0, 0}, {.bits = 24}) : wave({0, 0, 0, 0}, {.bits = 24});
    std::copy(samples.begin(), samples.end(), file.end() - 12);
    const Read r = read(file);
    ASSERT_TRUE(r.ok) << big;
    EXPECT_EQ(r.mono, expected) << big;
  }
}

TEST(ClickFile, ChannelsAreAveraged) {
  const Read r = read(wave({0.5, -0.25, 0.75, 0.25}, {.channels = 2}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.mono, (std::vector<float>{0.125f, 0.5f}));
  const Read eight = read(aiff(std::vector<double>(16, 0.5), {.channels = 8}));
  ASSERT_TRUE(eight.ok);
  EXPECT_EQ(eight.mono, (std::vector<float>{0.5f, 0.5f}));
}

TEST(ClickFile, EightBitWaveIsUnsignedAndEightBitAiffSigned) {
  Bytes w = wave({0, 0}, {.bits = 8});
  Bytes a = aiff({0, 0}, {.bits = 8});
  w[w.size() - 2] = 0x00, w[w.size() - 1] = 0xFF;
  a[a.size() - 2] = 0x80, a[a.size() - 1] = 0x7F;
  EXPECT_EQ(read(w).mono, (std::vector<float>{-1.0f, 127 / 128.0f}));
  EXPECT_EQ(read(a).mono, (std::vector<float>{-1.0f, 127 / 128.0f}));
}

struct BadCase {
  std::string name;
  std::function<Bytes()> file;
};

Bytes with_float(float value) {
  Bytes file = wave({0.5, 0.5}, {.tag = 3, .bits = 32});
  std::memcpy(&file[file.size() - 4], &value, 4);
  return file;
}

// The SSND chunk's offset field set to `offset`.
Bytes with_offset(Bytes file, uint32_t offset) {
  const auto at = std::search(file.begin(), file.end(), std::begin("SSND"), std::end("SSND") - 1);
  for (int i = 0; i < 4; ++i) at[8 + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
  return file;
}

Bytes truncated(Bytes file, size_t drop) {
  file.resize(file.size() - drop);
  const auto riff = static_cast<uint32_t>(file.size() - 8);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return file;
}

const std::vector<BadCase> kBadCases = {
    {"riff_size_one_more", [] { return wave(kValues, {.size_error = 1}); }},
    {"riff_size_one_less", [] { return wave(kValues, {.size_error = -1}); }},
    {"form_size_one_more", [] { return aiff(kValues, {.size_error = 1}); }},
    {"aifc_ulaw", [] { return aiff(kValues, {.form = "AIFC", .compression = "ulaw"}); }},
    {"aifc_alaw", [] { return aiff(kValues, {.form = "AIFC", .compression = "alaw"}); }},
    {"aifc_ima4", [] { return aiff(kValues, {.form = "AIFC", .compression = "ima4"}); }},
    {"aifc_lower_case_none", [] { return aiff(kValues, {.form = "AIFC", .compression = "none"}); }},
    {"aifc_fl64", [] { return aiff(kValues, {.form = "AIFC", .compression = "fl64"}); }},
    {"extensible_wrong_guid",
     [] { return wave(kValues, {.extensible = true, .wrong_guid = true}); }},
    {"extensible_short_extension",
     [] { return wave(kValues, {.extensible = true, .extension = 21}); }},
    {"extensible_long_extension",
     [] { return wave(kValues, {.extensible = true, .extension = 23}); }},
    {"extensible_valid_bits",
     [] { return wave(kValues, {.extensible = true, .valid_bits_error = -4}); }},
    {"format_tag_adpcm", [] { return wave(kValues, {.tag = 2}); }},
    {"float_of_16_bits", [] { return wave(kValues, {.tag = 3, .bits = 16}); }},
    {"int_of_12_bits", [] { return wave(kValues, {.bits = 12}); }},
    {"block_align", [] { return wave(kValues, {.block_align_error = 1}); }},
    {"byte_rate", [] { return wave(kValues, {.byte_rate_error = 2}); }},
    {"two_format_chunks", [] { return wave(kValues, {.second_format = true}); }},
    {"two_data_chunks", [] { return wave(kValues, {.second_data = true}); }},
    {"no_data_chunk", [] { return wave(kValues, {.no_data = true}); }},
    {"no_format_chunk", [] { return wave(kValues, {.no_format = true}); }},
    {"empty_data", [] { return wave({}, {}); }},
    {"no_channels", [] { return wave(kValues, {.channels = 0}); }},
    {"nine_channels", [] { return wave(std::vector<double>(18, 0.5), {.channels = 9}); }},
    {"rate_7999", [] { return wave(kValues, {.rate = 7999}); }},
    {"rate_192001", [] { return wave(kValues, {.rate = 192001}); }},
    {"aiff_fractional_rate",
     [] { return aiff(kValues, {.rate_bytes = extended(44100, 1u << 31)}); }},
    {"aiff_rate_exponent_32767",
     [] {
       Bytes r = extended(44100);
       r[0] = 0x7F, r[1] = 0xFF;
       return aiff(kValues, {.rate_bytes = r});
     }},
    {"aiff_rate_without_top_bit",
     [] {
       Bytes r = extended(44100);
       r[2] &= 0x7F;
       return aiff(kValues, {.rate_bytes = r});
     }},
    {"aiff_negative_rate",
     [] {
       Bytes r = extended(44100);
       r[0] |= 0x80;
       return aiff(kValues, {.rate_bytes = r});
     }},
    {"aiff_frame_count", [] { return aiff(kValues, {.count_error = 1}); }},
    {"aifc_frame_count", [] { return aiff(kValues, {.form = "AIFC", .count_error = -1}); }},
    {"data_ends_inside_a_frame",
     [] {
       return wave({0.5, 0.5, 0.5}, {.channels = 2});
     }},
    {"chunk_beyond_the_end", [] { return truncated(wave(kValues, {}), 2); }},
    {"odd_chunk_without_pad",
     [] {
       Bytes b = wave({0.5}, {.bits = 8});  // the data chunk is odd and padded
       return truncated(b, 1);
     }},
    {"chunk_header_cut",
     [] {
       Bytes b = wave(kValues, {});
       b.insert(b.end(), {'j', 'u', 'n', 'k'});
       return truncated(b, 0);
     }},
    {"not_a_number", [] { return with_float(std::numeric_limits<float>::quiet_NaN()); }},
    {"infinite", [] { return with_float(std::numeric_limits<float>::infinity()); }},
    {"above_sixteen", [] { return with_float(16.001f); }},
    {"ssnd_of_eight_bytes", [] { return aiff({}, {}); }},
    {"ssnd_offset_past_the_samples", [] { return with_offset(aiff(kValues, {}), 16); }},
    {"ssnd_offset_far_past_the_chunk", [] { return with_offset(aiff(kValues, {}), 0xFFFFFFF0u); }},
    {"riff_holding_aiff",
     [] {
       Bytes b = aiff(kValues, {});
       std::memcpy(&b[0], "RIFF", 4);
       return b;
     }},
    {"riff_without_wave",
     [] {
       Bytes b = wave(kValues, {});
       std::memcpy(&b[8], "AVI ", 4);
       return b;
     }},
    {"eleven_bytes", [] { return Bytes{'R', 'I', 'F', 'F', 3, 0, 0, 0, 'W', 'A', 'V'}; }},
    {"larger_than_three_million_bytes",
     [] { return wave(std::vector<double>(1'500'000, 0.25), {}); }},
};

class ClickFileRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(ClickFileRefuses, MalformedFiles) {
  EXPECT_FALSE(read(GetParam().file()).ok);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClickFileRefuses, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return info.param.name; });

TEST(ClickFile, TheLargestFileTaken) {
  // 3,000,000 bytes exactly: read; a byte more is refused above.
  const size_t header = wave({}, {}).size();
  const size_t samples = (3'000'000 - header) / 2;
  Bytes file = wave(std::vector<double>(samples, 0.25), {});
  ASSERT_EQ(file.size(), 3'000'000u);
  EXPECT_TRUE(read(file).ok);
}

}  // namespace
