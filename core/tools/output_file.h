// A file written beside its target and moved over it only when complete, so a failed render
// never leaves a half-written file under the target's name.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace veltano::render_tool {

class OutputFile {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void write_at_start(std::string_view bytes);
  // Renames over the target; throws std::runtime_error when anything failed.
  void commit();

 private:
  std::string path_;
  std::string partial_path_;
  std::ofstream file_;
  bool committed_ = false;
};

}  // namespace veltano::render_tool
