// The drained events as JSON: {"dropped":N,"events":[[kind,time,bar,beat,span,bpm],...]}.
// Rows go out as they are drained, so memory stays flat over a render of any length; the
// dropped count leads the file but is known only at the end, so the rows wait in an unnamed
// temporary file and are copied in behind it at commit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "output_file.h"
#include "veltano/engine.h"

namespace veltano::render_tool {

class EventsFile {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit EventsFile(std::string path);

  // One drained event: kind, time, bar, beat, span, bpm. Throws std::runtime_error when the
  // temporary file fails.
  void add(std::span<const double, VELTANO_DRAIN_EVENT> event);
  // Writes the file with the count of dropped events and moves it over its target; throws
  // std::runtime_error when anything failed.
  void commit(uint64_t dropped);

 private:
  void spill();

  OutputFile file_;
  std::unique_ptr<FILE, int (*)(FILE*)> spilled_{nullptr, &std::fclose};
  std::string rows_;  // text not yet spilled
  nlohmann::json row_ = nlohmann::json::array({0, 0, 0, 0, 0, 0});
  bool first_ = true;
};

}  // namespace veltano::render_tool
