// The transformed lag products against the products summed lag by lag, for windows at every
// transform size, the smallest and the largest, odd and power-of-two lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/lag_products.h"

namespace veltano::analysis {
namespace {

TEST(LagProducts, MatchTheDirectSumsAtEveryLag) {
  for (const size_t w : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{64}, size_t{1000},
                         size_t{1715}, size_t{2048}}) {
    std::vector<double> x(2 * w);
    uint32_t seed = 7;
    double energy = 0;
    for (size_t v = 0; v < x.size(); ++v) {
      seed = 1664525u * seed + 1013904223u;
      x[v] = std::sin(0.05 * static_cast<double>(v)) + 0.3 * (seed / 2147483648.0 - 1);
      if (v < w) energy += x[v] * x[v];
    }
    // Sample 2w − 1 lies past every lag's reach: a product that took it would be off.
    x[2 * w - 1] = 1e6;
    std::vector<double> products(w);
    lag_products(x.data(), w, products);
    for (size_t m = 0; m < w; ++m) {
      double direct = 0;
      for (size_t v = 0; v < w; ++v) direct += x[v] * x[v + m];
      ASSERT_NEAR(products[m], direct, 1e-13 * energy) << "w " << w << " lag " << m;
    }
  }
  EXPECT_TRUE(lag_products_fit(2048));
  EXPECT_FALSE(lag_products_fit(2049));
}

}  // namespace
}  // namespace veltano::analysis
