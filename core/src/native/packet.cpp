/*
 * Parses one song from a flat array: header, step rows, arm values, then map rows. Counts, row
 * indices and sounds can fail the song, while other values are clamped. Work happens on a copy of
 * the cursor and a local song, both stored only at the end, so a failure also leaves the read
 * position unchanged.
 */
#include "packet.h"

#include "lib/conversions.h"

namespace veltano {
namespace {

constexpr size_t kHeaderValues = 13;
constexpr size_t kRowValues = 5;
constexpr size_t kArmValues = 5;
constexpr size_t kMapRowValues = 6;

}  // namespace

const double* Packet::take(size_t n) {
  if (left_ < n) return nullptr;
  const double* section = values_;
  values_ += n;
  left_ -= n;
  return section;
}

bool Packet::song(Song& out) {
  Packet cursor = *this;
  const double* header = cursor.take(kHeaderValues);
  if (header == nullptr) return false;
  const uint64_t rows = to_u64(header[12]);
  if (rows < 1 || rows > kRows) return false;

  Song song;
  Transport& transport = song.transport;
  set_grid(transport.source, std::span<const double, kGridValues>(header + 1, kGridValues));

  for (size_t r = 0; r < rows; ++r) {
    const double* row = cursor.take(kRowValues);
    if (row == nullptr || row[0] != static_cast<double>(r)) return false;
    // Written as a negated range so that NaN fails too; 49.5 passes and truncates to slot 49.
    if (!(row[1] >= 0 && row[1] < kBuiltInSounds)) return false;
    set_row(transport.source, r, static_cast<uint64_t>(row[1]), row[2], row[3], row[4]);
  }

  const double* arm = cursor.take(kArmValues);
  if (arm == nullptr) return false;
  const uint64_t map_rows = to_u64(arm[3]);
  if (map_rows > kMaxMapRows) return false;
  transport.trainer = trainer(arm[0], arm[1], arm[2], arm[4]);

  for (size_t j = 0; j < map_rows; ++j) {
    const double* row = cursor.take(kMapRowValues);
    if (row == nullptr || row[0] != static_cast<double>(j)) return false;
    transport.map[j] = map_row(row[1], row[2], row[3], row[4], row[5]);
  }
  transport.map_count = map_rows;
  // Only source is filled above; this flag makes the first step copy it into the playing pattern.
  transport.reload = true;

  song.level = clamp_to(static_cast<float>(header[0]), 0.0f, 1.0f);
  out = song;
  *this = cursor;
  return true;
}

}  // namespace veltano
