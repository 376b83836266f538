/*
 * Counts the ink of each row, joins neighbouring dense rows into lines, and accepts five
 * successive lines that are thin and evenly spaced. Erasing then works from the rows stored in
 * each staff, so it needs the same pixel grid the staves were found in. Rows are counted straight
 * across, so a tilted staff line spreads its ink and may miss the threshold.
 */
#include "analysis/marking_staves.h"

#include <algorithm>
#include <cmath>

namespace veltano::marking {

namespace {

// Writes `staff` only on success. Centres 100, 110, 121, 130 and 140 give a gap of 10 and a
// tolerance of 1.4, so the third line, 1 off, still passes.
bool forms_staff(std::span<const Line> five, Staff& staff) {
  const double first = five[0].centre();
  const double gap = (five[4].centre() - first) / 4;
  if (gap < 5) return false;
  const double tolerance = std::max(1.4, 0.12 * gap);
  for (size_t j = 0; j < 5; ++j) {
    if (std::abs(five[j].centre() - (first + static_cast<double>(j) * gap)) > tolerance) {
      return false;
    }
    if (five[j].thickness() >= 0.46 * gap) return false;
  }
  std::copy(five.begin(), five.end(), staff.lines.begin());
  staff.gap = gap;
  return true;
}

}  // namespace

size_t find_staves(std::span<const uint8_t> ink, int width, int height, Scratch& scratch,
                   std::span<Staff> found) {
  auto lines = scratch.take<Line>(static_cast<size_t>(height) / 2 + 1);
  if (scratch.exhausted()) return 0;
  const double needed = 0.39 * width;
  size_t line_count = 0;
  bool in_line = false;
  for (int y = 0; y < height; ++y) {
    const auto row = ink.subspan(static_cast<size_t>(y) * static_cast<size_t>(width),
                                 static_cast<size_t>(width));
    // The count compares with exactly 1, so ink has to be stored as 1, not as just any nonzero
    // value.
    const bool line_row = std::count(row.begin(), row.end(), uint8_t{1}) >= needed;
    if (line_row && !in_line) lines[line_count++] = {y, y + 1};
    if (line_row && in_line) lines[line_count - 1].bottom = y + 1;
    in_line = line_row;
  }
  size_t staves = 0;
  for (size_t i = 0; i + 5 <= line_count && staves < found.size();) {
    if (forms_staff(std::span<const Line>(lines).subspan(i, 5), found[staves])) {
      ++staves;
      // An accepted staff uses up its five lines; a failed try drops only the topmost, so a stray
      // rule above a staff does not hide it.
      i += 5;
    } else {
      ++i;
    }
  }
  return staves;
}

void erase_staff_lines(std::span<uint8_t> ink, int width, int height,
                       std::span<const Staff> staves) {
  const size_t w = static_cast<size_t>(width);
  auto at = [&](int x, int y) -> uint8_t {
    return y >= 0 && y < height ? ink[static_cast<size_t>(y) * w + static_cast<size_t>(x)] : 0;
  };
  for (const Staff& staff : staves) {
    for (const Line& line : staff.lines) {
      for (int x = 0; x < width; ++x) {
        // Pixels outside the picture read as paper, so a line on the border row is cleared along
        // its whole length.
        if (at(x, line.top - 1) && at(x, line.bottom)) continue;
        for (int y = line.top; y < line.bottom; ++y) {
          ink[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = 0;
        }
      }
    }
  }
}

}  // namespace veltano::marking
