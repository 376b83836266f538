// A picture and its templates as the interface's bench writes them: three little-endian int32
// (width, height, template count), the RGBA bytes, then per template 384 bins, the aspect,
// the character code and 1 for a music digit, as float32.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/marking_types.h"

struct MarkingSample {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::vector<veltano::marking::Template> templates;
};

inline MarkingSample load_marking_sample(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int32_t head[3];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) throw std::runtime_error("no sample at " + path);
  MarkingSample s{head[0], head[1]};
  s.rgba.resize(4 * static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  in.read(reinterpret_cast<char*>(s.rgba.data()), static_cast<std::streamsize>(s.rgba.size()));
  s.templates.resize(static_cast<size_t>(head[2]));
  for (auto& t : s.templates) {
    float values[veltano::marking::kBins + 3];
    in.read(reinterpret_cast<char*>(values), sizeof values);
    std::copy(values, values + veltano::marking::kBins, t.bins.begin());
    t.aspect = values[veltano::marking::kBins];
    t.character = static_cast<char>(values[veltano::marking::kBins + 1]);
    t.music = values[veltano::marking::kBins + 2] != 0;
  }
  if (!in) throw std::runtime_error("short sample at " + path);
  return s;
}
