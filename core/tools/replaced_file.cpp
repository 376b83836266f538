#include "replaced_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace veltano::files {

NotRegularFile::NotRegularFile(const std::string& path)
    : std::invalid_argument(path + " exists and is not a regular file") {}

ReplacedFile ReplacedFile::inspect(const std::string& path) {
  ReplacedFile replaced;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return replaced;
  if (!S_ISREG(status.st_mode)) throw NotRegularFile(path);
  replaced.status_ = status;
  return replaced;
}

void ReplacedFile::adopt(int fd) const {
  if (!status_) return;
  const bool owner_kept = ::fchown(fd, status_->st_uid, status_->st_gid) == 0;
  mode_t mode = status_->st_mode & 07777;
  if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  if (::fchmod(fd, mode) != 0)
    throw std::system_error(errno, std::generic_category(), "keep the file's mode");
}

}  // namespace veltano::files
