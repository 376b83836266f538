#include "analysis/click_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "lib/conversions.h"

namespace veltano::analysis {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr double kPeakLevel = 29490;
constexpr double kQuietest = 1.0 / 32768;
constexpr double kLeadingQuiet = 0.003;
constexpr size_t kFade = 64;


size_t base64(std::span<const uint8_t> bytes, std::span<char> text) {
  size_t n = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    const uint32_t word = uint32_t{bytes[i]} << 16 | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                          (left > 2 ? uint32_t{bytes[i + 2]} : 0);
    text[n++] = kAlphabet[word >> 18 & 63];
    text[n++] = kAlphabet[word >> 12 & 63];
    text[n++] = left > 1 ? kAlphabet[word >> 6 & 63] : '=';
    text[n++] = left > 2 ? kAlphabet[word & 63] : '=';
  }
  return n;
}

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict standard base64 with padding; leftover bits must be zero, so only the canonical text of
// the bytes is taken (the same as re-encoding and comparing).
std::optional<size_t> unbase64(std::string_view text, std::span<uint8_t> bytes) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int v = k >= 4 - static_cast<size_t>(pad) ? 0 : sextet(text[i + k]);
      if (v < 0) return std::nullopt;
      word = word << 6 | static_cast<uint32_t>(v);
    }
    const size_t count = 3 - static_cast<size_t>(pad);
    if (n + count > bytes.size()) return std::nullopt;
    if ((pad == 1 && (word & 0xFF) != 0) || (pad == 2 && (word & 0xFFFF) != 0)) return std::nullopt;
    for (size_t k = 0; k < count; ++k) bytes[n++] = static_cast<uint8_t>(word >> (16 - 8 * k));
  }
  return n;
}

}  // namespace

size_t resampleLimited(std::span<const float> x, double from, double to, std::span<float> out) {
  const size_t length = x.size();
  if (length == 0 || !(from > 0) || !(to > 0)) return 0;
  const double wanted = std::ceil(static_cast<double>(length) * to / from);
  const size_t n = static_cast<size_t>(
      std::min({wanted, static_cast<double>(kClickSamples), static_cast<double>(out.size())}));
  const double end = static_cast<double>(length);
  for (size_t f = 0; f < n; ++f) {
    const double p = static_cast<double>(f) * from / to;
    if (to >= from) {
      const size_t i = std::min(static_cast<size_t>(p), length - 1);
      const double a = x[i];
      const double b = i + 1 < length ? x[i + 1] : x[length - 1];
      out[f] = static_cast<float>(a + (b - a) * (p - static_cast<double>(i)));
    } else {
      const double q = std::min(end, static_cast<double>(f + 1) * from / to);
      double sum = 0;
      for (auto k = static_cast<size_t>(p); static_cast<double>(k) < q; ++k) {
        const double kd = static_cast<double>(k);
        sum += x[k] * (std::min(kd + 1, q) - std::max(kd, p));
      }
      out[f] = q > p ? static_cast<float>(sum / (q - p)) : 0.0f;
    }
  }
  return n;
}

std::optional<size_t> encodeClick(std::span<const float> samples, double rate,
                                  std::span<char> text) {
  if (!(rate >= 8000 && rate <= 192000) || samples.empty() || text.size() < kClickTextMax) {
    return std::nullopt;
  }
  double peak = 0;
  for (const float s : samples) peak = std::max(peak, std::fabs(static_cast<double>(s)));
  if (!(peak >= kQuietest)) return std::nullopt;
  size_t first = 0;
  while (std::fabs(static_cast<double>(samples[first])) < kLeadingQuiet * peak) ++first;

  std::array<float, kClickSamples> at48;
  const size_t n = resampleLimited(samples.subspan(first), rate, kClickRate, at48);
  double new_peak = 0;
  for (size_t i = 0; i < n; ++i) new_peak = std::max(new_peak, std::fabs(double{at48[i]}));
  if (!(new_peak >= kQuietest)) return std::nullopt;

  const size_t fade = std::min(kFade, n - 1);
  std::array<uint8_t, kClickBytes> bytes;
  bool sound = false;
  for (size_t v = 0; v < n; ++v) {
    const double gain =
        fade == 0 ? 1 : std::min(1.0, static_cast<double>(n - 1 - v) / static_cast<double>(fade));
    const double value = round_half_away(kPeakLevel * at48[v] / new_peak * gain);
    const auto word = static_cast<uint16_t>(static_cast<int16_t>(value));
    sound = sound || word != 0;
    bytes[2 * v] = static_cast<uint8_t>(word & 0xFF);
    bytes[2 * v + 1] = static_cast<uint8_t>(word >> 8);
  }
  // A sound whose only loud part lies under the fade would be stored as silence, which no
  // decoder takes back.
  if (!sound) return std::nullopt;
  return base64(std::span<const uint8_t>(bytes.data(), 2 * n), text);
}

std::optional<size_t> decodeClick(std::string_view text, double rate, std::span<float> out) {
  if (text.empty() || text.size() > kClickTextMax || !(rate > 0) || !std::isfinite(rate)) {
    return std::nullopt;
  }
  std::array<uint8_t, kClickBytes> bytes;
  const auto count = unbase64(text, bytes);
  if (!count || *count == 0 || *count % 2 != 0) return std::nullopt;
  const size_t samples = *count / 2;
  std::array<float, kClickSamples> at48;
  bool sound = false;
  for (size_t i = 0; i < samples; ++i) {
    const auto word = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    sound = sound || word != 0;
    at48[i] = static_cast<float>(word / 32768.0);
  }
  if (!sound) return std::nullopt;
  const std::span<const float> source(at48.data(), samples);
  if (rate == kClickRate) {
    if (out.size() < samples) return std::nullopt;
    std::copy(source.begin(), source.end(), out.begin());
    return samples;
  }
  const size_t n = resampleLimited(source, kClickRate, rate, out);
  if (rate > kClickRate && n == kClickSamples) {
    for (size_t m = 1; m <= kFade; ++m) {
      out[n - m] = static_cast<float>(out[n - m] * (static_cast<double>(m - 1) / kFade));
    }
  }
  return n;
}

}  // namespace veltano::analysis
