// The own click as stored: at most 8192 signed 16-bit little-endian samples at 48 kHz in
// canonical standard base64, and the way back to samples at a playback rate. Allocates nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace veltano::analysis {

constexpr size_t kClickSamples = 8192;
constexpr size_t kClickBytes = 2 * kClickSamples;
constexpr size_t kClickTextMax = (kClickBytes + 2) / 3 * 4;  // 21848
constexpr double kClickRate = 48000;

// x resampled from `from` to `to` into `out`, at most min(8192, out.size()) samples; returns how
// many: ⌈length × to / from⌉ capped. Upsampling interpolates linearly, downsampling averages the
// covered input.
size_t resampleLimited(std::span<const float> x, double from, double to, std::span<float> out);

// The click text of a sound at `rate` (8000..192000): leading quiet dropped, 48 kHz, at most 8192
// samples, faded at the end and scaled so its peak is 29490. Returns the text's length in `text`
// (which needs kClickTextMax characters), nothing when the sound cannot be a click.
std::optional<size_t> encodeClick(std::span<const float> samples, double rate,
                                  std::span<char> text);

// The samples of a click text at `rate` into `out` (room for 8192), or nothing for a text that is
// not a canonical click text.
std::optional<size_t> decodeClick(std::string_view text, double rate, std::span<float> out);

}  // namespace veltano::analysis
