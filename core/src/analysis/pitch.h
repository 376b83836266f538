// The tuner's pitch estimate of one microphone frame: a cumulative-mean-normalised difference
// function searched for its first dip below 0.12, refined by a parabola through the dip.
// Allocates nothing; the same code runs natively and in core.wasm.
#pragma once

#include <optional>
#include <span>

namespace veltano::analysis {

// The frequency in Hz of the frame's note, or nothing for a quiet frame or one without a clear
// period. The window is min(⌊n/2⌋, ⌈rate/28⌉) samples, so notes down to about 28 Hz are found;
// periods shorter than rate/1500 + 1 samples are never examined, so a note above about 1.45 kHz
// at 48 kHz shows up an octave (or more) low.
std::optional<double> detect_pitch(std::span<const float> frame, double rate);

}  // namespace veltano::analysis
