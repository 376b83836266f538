// A file written beside its target and moved over it only when complete, so a failed render
// never leaves a half-written file under the target's name.
#pragma once

#include <string>
#include <string_view>

namespace veltano::render_tool {

// Throws std::invalid_argument when `path` exists and is not a regular file: renaming over a
// device, a folder, a socket or a pipe would replace it with the output.
void require_regular_target(const std::string& path);

// From now on SIGINT and SIGTERM remove the partial files of unfinished outputs before the
// process ends as the signal asks.
void remove_partial_files_on_signals();

// The partial file is new and has a name of its own (TARGET.XXXXXX.partial), so nothing already
// in the folder, such as a planted link, is written through, and two renders never share one.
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
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace veltano::render_tool
