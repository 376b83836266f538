#include "portable_math.h"

#include "vector_clones.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace veltano::analysis {
namespace {

constexpr double kLn2High = 0x1.62e42fee00000p-1;  // low bits zero: k × kLn2High is exact
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn2 = 1.44269504088896340736;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kPi = 3.14159265358979323846;

// sin and cos of |θ| ≤ π/4 by their Taylor series, far past double precision.
double sin_small(double theta) {
  const double z = theta * theta;
  double sum = 0;
  for (int n = 12; n >= 1; --n) sum = (1 - sum * z / ((2 * n) * (2 * n + 1)));
  return theta * sum;
}

double cos_small(double theta) {
  const double z = theta * theta;
  double sum = 0;
  for (int n = 12; n >= 1; --n) sum = (1 - sum * z / ((2 * n - 1) * (2 * n)));
  return sum;
}

// ln m for m in [1, 2) by the series of 2·atanh(s), s = (m − 1)/(m + 1): slow, but only for
// building the table below.
constexpr double series_log(double m) {
  double exponent = 0;
  if (m > kSqrt2) {
    m *= 0.5;
    exponent = 1;
  }
  const double f = m - 1;
  const double s = f / (2 + f);
  const double z = s * s;
  double r = 0;
  for (int n = 10; n >= 1; --n) r = z * (2.0 / (2 * n + 1) + r);
  const double half_square = 0.5 * f * f;
  return exponent * kLn2High + (f - (half_square - (s * (half_square + r) + exponent * kLn2Low)));
}

// The mantissa's top seven bits pick c = 1 + i/128; ln m = ln c + ln(1 + r), r = (m − c)/c < 1/128.
constexpr int kStepBits = 7;
struct LogStep {
  double inverse;
  double log;
};
constexpr auto kLogSteps = [] {
  std::array<LogStep, 1 << kStepBits> steps{};
  for (int i = 0; i < (1 << kStepBits); ++i) {
    const double c = 1 + i / static_cast<double>(1 << kStepBits);
    steps[static_cast<size_t>(i)] = {1 / c, series_log(c)};
  }
  return steps;
}();

}  // namespace

double log_at_least_one(double x) {
  const auto bits = std::bit_cast<uint64_t>(x);
  const double exponent = static_cast<double>(static_cast<int>(bits >> 52) - 1023);
  const double m =
      std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  const auto index = static_cast<size_t>((bits >> (52 - kStepBits)) & ((1 << kStepBits) - 1));
  const LogStep& step = kLogSteps[index];
  // m − c is exact; ln(1 + r) by its alternating series, far past double precision for r < 1/128.
  const double r = (m - (1 + static_cast<double>(index) / (1 << kStepBits))) * step.inverse;
  double series = 0;
  for (int n = 9; n >= 1; --n) series = 1.0 / n - r * series;
  return exponent * kLn2High + (step.log + (r * series + exponent * kLn2Low));
}

VELTANO_VECTOR_CLONES
void log_at_least_one(std::span<double> values) {
  // In runs small enough for the stack: the table is read in a scalar pass (neither SSE2 nor
  // wasm SIMD can gather), every other step runs over whole arrays.
  constexpr size_t kRun = 64;
  std::array<double, kRun> exponent, reduced, inverse, log_step;
  std::array<uint64_t, kRun> index;
  for (size_t first = 0; first < values.size(); first += kRun) {
    const size_t n = std::min(kRun, values.size() - first);
    double* const x = values.data() + first;
    for (size_t j = 0; j < n; ++j) {
      const auto bits = std::bit_cast<uint64_t>(x[j]);
      index[j] = (bits >> (52 - kStepBits)) & ((1 << kStepBits) - 1);
      // The biased exponent as a double without a 64-bit conversion: 2^52 + e − (2^52 + 1023).
      exponent[j] = std::bit_cast<double>((bits >> 52) | (uint64_t{0x433} << 52)) - (0x1p52 + 1023);
      const double m =
          std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
      // 1 + index/128 from the mantissa's top bits alone.
      const double c = std::bit_cast<double>(
          (bits & (uint64_t{(1 << kStepBits) - 1} << (52 - kStepBits))) | (uint64_t{1023} << 52));
      reduced[j] = m - c;
    }
    for (size_t j = 0; j < n; ++j) {
      inverse[j] = kLogSteps[index[j]].inverse;
      log_step[j] = kLogSteps[index[j]].log;
    }
    for (size_t j = 0; j < n; ++j) {
      const double r = reduced[j] * inverse[j];
      double series = 0;
      for (int k = 9; k >= 1; --k) series = 1.0 / k - r * series;
      x[j] = exponent[j] * kLn2High + (log_step[j] + (r * series + exponent[j] * kLn2Low));
    }
  }
}

double exp_not_positive(double x) {
  if (!(x >= -745)) return 0;  // also for NaN
  const double k = std::floor(x * kInverseLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;  // |r| ≤ ln 2 / 2
  double sum = 1;
  for (int n = 16; n >= 1; --n) sum = 1 + sum * r / n;
  // 2^k in two steps, so results below the smallest normal number still come out.
  const int whole = static_cast<int>(k);
  const int first = whole < -1000 ? -1000 : whole;
  const double scale_first = std::bit_cast<double>(static_cast<uint64_t>(first + 1023) << 52);
  const double scale_rest =
      std::bit_cast<double>(static_cast<uint64_t>(whole - first + 1023) << 52);
  return sum * scale_first * scale_rest;
}

double cos_pi_512(int i) {
  if (i > 256) return -cos_pi_512(512 - i);
  if (i > 128) return sin_small((256 - i) * (kPi / 512));
  return cos_small(i * (kPi / 512));
}

double cos_to_pi(double theta) {
  if (theta > 3 * kPi / 4) return -cos_small(kPi - theta);
  if (theta > kPi / 4) return sin_small(kPi / 2 - theta);
  return cos_small(theta);
}

double power_at_least_one(double x, double y) {
  return 1 / exp_not_positive(-y * log_at_least_one(x));
}

}  // namespace veltano::analysis
