// Engine samples to 16-bit PCM: scaled by 32767, clipped, truncated toward zero, in blocks of any
// length (the vector body and the tail alike).
#include "pcm16.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using veltano::render_tool::to_pcm16;

TEST(Pcm16, ScalesClipsAndTruncatesEveryValueOfABlock) {
  struct Case {
    float sample;
    int16_t pcm;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, 0},         {-0.0f, 0},          {1.0f, 32767},       {-1.0f, -32767},
      {0.5f, 16383},     {-0.5f, -16383},     {0.25f, 8191},       {-0.25f, -8191},
      {0.999f, 32734},   {-0.999f, -32734},   {3e-5f, 0},          {-3e-5f, 0},
      {1.01f, 32767},    {-1.01f, -32768},    {-1.00003f, -32767}, {-1.0000306f, -32768},
      {infinity, 32767}, {-infinity, -32768}, {7.5f, 32767},       {-7.5f, -32768},
  };
  // Several copies at odd lengths, so cases land both in the vector body and in the scalar tail.
  for (size_t copies : {1u, 3u, 7u}) {
    std::vector<float> in;
    for (size_t copy = 0; copy < copies; ++copy) {
      for (const Case& c : cases) in.push_back(c.sample);
    }
    in.push_back(0.5f);  // odd length
    std::vector<int16_t> out(in.size(), 99);
    to_pcm16(in, out);
    for (size_t i = 0; i + 1 < in.size(); ++i) {
      const Case& c = cases[i % std::size(cases)];
      EXPECT_EQ(out[i], c.pcm) << c.sample << " at " << i << " of " << in.size();
    }
    EXPECT_EQ(out.back(), 16383);
  }
}

}  // namespace
