#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace veltano::render_tool {
namespace {

// The partial files being written, for the signal handler; a tool has only a few outputs.
std::array<std::atomic<const char*>, 8> unfinished{};

void track(const char* partial) {
  for (auto& slot : unfinished) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, partial)) return;
  }
}

void untrack(const char* partial) {
  for (auto& slot : unfinished) {
    const char* expected = partial;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

// After the unlinks, restores the default action and raises the signal again, so the process ends
// by that signal and its parent can tell.
extern "C" void remove_unfinished_and_end(int signal) {
  for (auto& slot : unfinished) {
    if (const char* partial = slot.load()) ::unlink(partial);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Creates a new file beside `path`; O_EXCL refuses anything already there, links included.
int create_partial(const std::string& path, std::string& partial_path) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // Both bounds are inclusive: 62 letters and the ending NUL make 63 bytes, so the last usable
  // index is 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::string suffix(6, ' ');
    for (char& c : suffix) c = letters[pick(random)];
    partial_path = path + "." + suffix + ".partial";
    int fd = ::open(partial_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// One call may take fewer bytes than asked, so the loop goes on with the rest. With `at`, pwrite
// leaves the descriptor's own position alone.
bool write_all_at(int fd, std::string_view bytes, off_t* at) {
  while (!bytes.empty()) {
    ssize_t written = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at) : ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    if (at) *at += written;
  }
  return true;
}

}  // namespace

void remove_partial_files_on_signals() {
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, remove_unfinished_and_end);
}

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)),
      replaced_(files::ReplacedFile::inspect(path_)),
      fd_(create_partial(path_, partial_path_)) {
  if (fd_ < 0) throw std::runtime_error("cannot create a file beside " + path_);
  track(partial_path_.c_str());
  try {
    replaced_.adopt(fd_);
  } catch (const std::system_error&) {
    failed_ = true;  // reported by commit, which then leaves the target as it was
  }
}

OutputFile::~OutputFile() {
  // Must come first: the table points into partial_path_, which is freed after this body.
  untrack(partial_path_.c_str());
  if (!committed_) {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(partial_path_.c_str());
  }
}

void OutputFile::write(std::string_view bytes) {
  if (!failed_ && !write_all_at(fd_, bytes, nullptr)) failed_ = true;
}

void OutputFile::write_at_start(std::string_view bytes) {
  off_t at = 0;
  if (!failed_ && !write_all_at(fd_, bytes, &at)) failed_ = true;
}

void OutputFile::commit() {
  const int closing = fd_;
  fd_ = -1;
  if (::close(closing) != 0 || failed_) throw std::runtime_error("cannot write " + path_);
  files::ReplacedFile::inspect(path_);
  if (std::rename(partial_path_.c_str(), path_.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path_);
  }
  committed_ = true;
}

}  // namespace veltano::render_tool
