#include "portable_math.h"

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

}  // namespace

double log_at_least_one(double x) {
  const auto bits = std::bit_cast<uint64_t>(x);
  int exponent = static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  if (m > kSqrt2) {
    m *= 0.5;
    exponent += 1;
  }
  // ln(1 + f) = 2·atanh(s) with s = f / (2 + f); R holds the series beyond its first term.
  const double f = m - 1;
  const double s = f / (2 + f);
  const double z = s * s;
  double r = 0;
  for (int n = 10; n >= 1; --n) r = z * (2.0 / (2 * n + 1) + r);
  const double half_square = 0.5 * f * f;
  const double k = exponent;
  return k * kLn2High + (f - (half_square - (s * (half_square + r) + k * kLn2Low)));
}

double exp_not_positive(double x) {
  if (x < -745) return 0;
  const double k = std::floor(x * kInverseLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;  // |r| ≤ ln 2 / 2
  double sum = 1;
  for (int n = 16; n >= 1; --n) sum = 1 + sum * r / n;
  // 2^k in two steps, so results below the smallest normal number still come out.
  const int whole = static_cast<int>(k);
  const int first = whole < -1000 ? -1000 : whole;
  const double scale_first = std::bit_cast<double>(static_cast<uint64_t>(first + 1023) << 52);
  const double scale_rest = std::bit_cast<double>(static_cast<uint64_t>(whole - first + 1023) << 52);
  return sum * scale_first * scale_rest;
}

double cos_pi_512(int i) {
  if (i > 256) return -cos_pi_512(512 - i);
  if (i > 128) return sin_small((256 - i) * (kPi / 512));
  return cos_small(i * (kPi / 512));
}

}  // namespace veltano::analysis
