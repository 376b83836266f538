// The photo reader on arbitrary pictures: a byte each of width and height offset, one whose low
// bit makes the buffer a byte longer than the pixels need, then grey pixels expanded to RGBA,
// read with a few made-up templates. It must never crash or read outside its buffers; the input
// check sees every size, including refused ones.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/marking_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 3) return 0;
  const int width = 40 + bytes[0] % 120;
  const int height = 28 + bytes[1] % 80;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> rgba(4 * pixels + (bytes[2] & 1), 255);
  for (size_t i = 3; i < size && i - 3 < pixels; ++i) {
    rgba[4 * (i - 3)] = rgba[4 * (i - 3) + 1] = rgba[4 * (i - 3) + 2] = bytes[i];
  }
  std::vector<veltano::marking::Template> templates(4);
  for (size_t t = 0; t < templates.size(); ++t) {
    templates[t].bins.fill(0.25f * static_cast<float>(t));
    templates[t].aspect = 0.5f + 0.25f * static_cast<float>(t);
    templates[t].character = "18/B"[t];
    templates[t].music = t == 1;
  }
  std::vector<std::byte> block(veltano::marking::scratch_bytes(width, height));
  veltano::marking::read_marking(width, height, rgba, templates, block);
  return 0;
}
