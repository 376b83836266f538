// The photo reader in the web module. The page asks for room for one picture and its templates,
// writes them there and reads. Memory is grown past everything in use, since the module has no
// allocator; a reading worker runs one instance per picture, so the room is never given back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/marking_reader.h"

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using veltano::marking::Template;

// Per template: 384 bins, the aspect, the character code and 1 for a music digit.
constexpr size_t kTemplateFloats = veltano::marking::kBins + 3;
constexpr int32_t kMaxTemplates = 512;
constexpr size_t kPage = 65536;

struct Room {
  std::byte* base = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t templates = 0;
  size_t pixel_bytes = 0;
  size_t template_bytes = 0;
  size_t scratch = 0;
};

Room room;
veltano::marking::Reading last;

size_t aligned(size_t bytes) { return (bytes + 15) / 16 * 16; }

std::byte* grow_by(size_t bytes) {
  const size_t pages = (bytes + kPage - 1) / kPage;
  const auto old_pages = __builtin_wasm_memory_grow(0, pages);
  if (old_pages == static_cast<decltype(old_pages)>(-1)) return nullptr;
  return reinterpret_cast<std::byte*>(old_pages * kPage);
}

}  // namespace

// The address for the RGBA pixels (the templates follow at marking_templates), or 0 when the
// size is refused or memory cannot grow.
EXPORT(marking_room) int32_t marking_room(int32_t width, int32_t height, int32_t templates) {
  room = {};
  const size_t scratch = veltano::marking::scratch_bytes(width, height);
  if (scratch == 0 || templates < 0 || templates > kMaxTemplates) return 0;
  Room next{.width = width, .height = height, .templates = templates};
  next.pixel_bytes = 4 * static_cast<size_t>(width) * static_cast<size_t>(height);
  next.template_bytes = static_cast<size_t>(templates) * kTemplateFloats * sizeof(float);
  next.scratch = scratch;
  const size_t total = aligned(next.pixel_bytes) + aligned(next.template_bytes) +
                       aligned(static_cast<size_t>(templates) * sizeof(Template)) + scratch;
  next.base = grow_by(total);
  if (!next.base) return 0;
  room = next;
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(room.base));
}

EXPORT(marking_templates) int32_t marking_templates() {
  return room.base ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(room.base) +
                                          aligned(room.pixel_bytes))
                   : 0;
}

// Reads the picture in the room: 1 for a reading, 0 for an error.
EXPORT(marking_read) int32_t marking_read() {
  last = {.error = true};
  if (!room.base) return 0;
  const auto* floats =
      reinterpret_cast<const float*>(room.base + aligned(room.pixel_bytes));
  auto* templates = reinterpret_cast<Template*>(room.base + aligned(room.pixel_bytes) +
                                                aligned(room.template_bytes));
  for (int32_t t = 0; t < room.templates; ++t) {
    const float* source = floats + static_cast<size_t>(t) * kTemplateFloats;
    Template& target = templates[t];
    for (size_t i = 0; i < target.bins.size(); ++i) target.bins[i] = source[i];
    target.aspect = source[veltano::marking::kBins];
    target.character = static_cast<char>(source[veltano::marking::kBins + 1]);
    target.music = source[veltano::marking::kBins + 2] != 0;
  }
  std::byte* scratch = reinterpret_cast<std::byte*>(templates) +
                       aligned(static_cast<size_t>(room.templates) * sizeof(Template));
  last = veltano::marking::read_marking(
      room.width, room.height,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(room.base), room.pixel_bytes),
      std::span<const Template>(templates, static_cast<size_t>(room.templates)),
      std::span<std::byte>(scratch, room.scratch));
  return last.error ? 0 : 1;
}

EXPORT(marking_bpm) int32_t marking_bpm() { return last.bpm; }
EXPORT(marking_numerator) int32_t marking_numerator() { return last.numerator; }
EXPORT(marking_denominator) int32_t marking_denominator() { return last.denominator; }
