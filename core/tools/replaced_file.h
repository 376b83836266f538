// The one rule for every writer that puts a new file in place of a target (the command-line tools'
// outputs, the desktop's document export): only a regular file is replaced, and the replacement
// keeps the replaced file's mode, and its owner where this process may set it.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace veltano::files {

// "PATH exists and is not a regular file": renaming over a device, a folder, a socket or a pipe
// would replace it with the output.
class NotRegularFile : public std::invalid_argument {
 public:
  explicit NotRegularFile(const std::string& path);
};

class ReplacedFile {
 public:
  // What is at `path` now. Throws NotRegularFile when something other than a regular file is there.
  static ReplacedFile inspect(const std::string& path);

  bool exists() const { return status_.has_value(); }

  // Gives the fresh file `fd` the replaced file's mode (without set-id bits when its owner could
  // not be kept) and owner; a new target keeps the mode the fresh file was created with, so the
  // umask decides as for any new file. Throws std::system_error.
  void adopt(int fd) const;

 private:
  std::optional<struct stat> status_;
};

}  // namespace veltano::files
