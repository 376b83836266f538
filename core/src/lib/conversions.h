// Saturating number conversions used when reading packet values. Out-of-range values clamp to
// the type's range and then truncate toward zero; NaN becomes 0. The engine never rejects a
// value for being out of range.
#pragma once

#include <cmath>
#include <cstdint>

namespace veltano {

inline uint32_t to_u32(double x) {
  if (!(x > 0)) return 0;
  if (x >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(x);
}

inline int32_t to_i32(double x) {
  if (std::isnan(x)) return 0;
  if (x <= -2147483648.0) return INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(x);
}

inline uint64_t to_u64(double x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(x);
}

inline int64_t to_i64(double x) {
  if (std::isnan(x)) return 0;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  if (x >= 9223372036854775807.0) return INT64_MAX;
  return static_cast<int64_t>(x);
}

// A 32-bit word carried as a number: the low 32 bits of the value truncated to a signed 64-bit
// integer, so the interface's negative 32-bit results read back as the intended bits.
inline uint32_t to_word(double x) {
  return static_cast<uint32_t>(static_cast<uint64_t>(to_i64(x)));
}

// Nearest integer, halves away from zero, as std::round, but inline on every target: the
// difference from the truncated value is exact for doubles.
inline double round_half_away(double x) {
  const double whole = std::trunc(x);
  return std::fabs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}

template <typename T>
constexpr T clamp_to(T value, T low, T high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace veltano
