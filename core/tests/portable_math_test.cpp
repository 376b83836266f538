// The analysers' own logarithm, exponential and cosines against the C library, over the ranges the
// picker uses: within two units in the last place.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/portable_math.h"

namespace veltano::analysis {
namespace {

double ulps(double value, double truth) {
  return std::fabs(value - truth) / (std::nextafter(std::fabs(truth), INFINITY) - std::fabs(truth));
}

TEST(PortableMath, AgreesWithTheCLibrary) {
  for (double x = 1; x < 1e6; x *= 1.0137) {
    EXPECT_LE(ulps(log_at_least_one(x), std::log(x)), 2) << x;
    EXPECT_LE(ulps(log_at_least_one(x + 1e-9), std::log(x + 1e-9)), 2) << x;
  }
  EXPECT_EQ(log_at_least_one(1), 0);
  for (double x = 0; x > -700; x -= 0.0731) {
    EXPECT_LE(ulps(exp_not_positive(x), std::exp(x)), 2) << x;
  }
  EXPECT_EQ(exp_not_positive(0), 1);
  EXPECT_EQ(exp_not_positive(-800), 0);
  EXPECT_GT(exp_not_positive(-740), 0);
  for (int i = 0; i < 512; ++i) {
    const long double truth = std::cos(std::numbers::pi_v<long double> * i / 512);
    EXPECT_LE(std::fabs(cos_pi_512(i) - truth), 2.3e-16L) << i;
  }
  EXPECT_EQ(cos_pi_512(256), 0);
  EXPECT_EQ(cos_pi_512(384), -cos_pi_512(128));
  for (double theta = 0; theta <= std::numbers::pi; theta += 0.00173) {
    EXPECT_LE(std::fabs(cos_to_pi(theta) - std::cos(static_cast<long double>(theta))), 2.3e-16L)
        << theta;
  }
  EXPECT_EQ(cos_to_pi(0), 1);
  for (int y = 1; y <= 8; ++y)
    EXPECT_LE(ulps(power_at_least_one(y, 0.83), std::pow(y, 0.83)), 4) << y;
  EXPECT_EQ(power_at_least_one(1, 0.83), 1);
}

// The spectra go through the bulk form; it must give the bits of the single form, in every
// position of its runs and past them.
TEST(PortableMath, BulkLogarithmGivesTheBitsOfTheSingleOne) {
  std::vector<double> values;
  for (double x = 1; values.size() < 299; x *= 1.0791) values.push_back(x + 1e-7 * values.size());
  values.push_back(1);
  values.push_back(std::nextafter(2.0, 0.0));
  values.push_back(1e300);
  std::vector<double> logs = values;
  log_at_least_one(std::span(logs));
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(logs[i]),
              std::bit_cast<uint64_t>(log_at_least_one(values[i])))
        << values[i];
  }
}

}  // namespace
}  // namespace veltano::analysis
