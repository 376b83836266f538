// Logarithm, exponential and the twiddle cosines from basic arithmetic only, so the native build
// and core.wasm get the same bits: the two C libraries round their own functions differently.
// Accurate to about one unit in the last place.
#pragma once

#include <span>

namespace veltano::analysis {

// Natural logarithm of x ≥ 1 (the analysers only take ln(1 + magnitude)).
double log_at_least_one(double x);
// The same, in place over every value: the same bits as one call per value, in a form the
// compiler turns into vector code on both targets.
void log_at_least_one(std::span<double> values);

// e^x for x ≤ 0; 0 far below the smallest normal number (and for NaN).
double exp_not_positive(double x);

// cos(π·i/512) for i < 512, exactly odd about i = 256 so the window built from it is exactly
// symmetric.
double cos_pi_512(int i);

// cos θ for 0 ≤ θ ≤ π.
double cos_to_pi(double theta);

// x^y for x ≥ 1 and y ≥ 0 small enough that the result is finite.
double power_at_least_one(double x, double y);

}  // namespace veltano::analysis
