// The time signature printed on a staff: digits between lines 1 and 3 over digits between lines
// 3 and 5, paired by position.
#pragma once

#include <span>

#include "analysis/marking_scratch.h"
#include "analysis/marking_staves.h"
#include "analysis/marking_types.h"

namespace veltano::marking {

struct StaffMeter {
  int numerator = 0;
  int denominator = 0;
};

// The meter of the first of the first three staves that shows one clearly; zeros when none does.
StaffMeter read_staff_meter(std::span<const uint8_t> ink, int width, int height,
                            std::span<const Staff> staves, std::span<const Template> templates,
                            Scratch& scratch);

}  // namespace veltano::marking
