// A file written beside its target and moved over it only when complete, so a failed render
// never leaves a half-written file under the target's name.
#pragma once

#include <string>
#include <string_view>

#include "replaced_file.h"

namespace veltano::render_tool {

// From now on SIGINT and SIGTERM remove the partial files of unfinished outputs before the
// process ends as the signal asks.
void remove_partial_files_on_signals();

// The partial file is new and has a name of its own (TARGET.XXXXXX.partial), so nothing already
// in the folder, such as a planted link, is written through, and two renders never share one. It
// replaces its target under the rule of ReplacedFile.
class OutputFile {
 public:
  // Throws files::NotRegularFile (a std::invalid_argument) when the target is not a regular file,
  // std::runtime_error when the file cannot be created.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void write_at_start(std::string_view bytes);
  // Renames over the target; throws std::runtime_error when anything failed, files::NotRegularFile
  // when something other than a regular file took the target's place meanwhile.
  void commit();

 private:
  std::string path_;
  files::ReplacedFile replaced_;
  std::string partial_path_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace veltano::render_tool
