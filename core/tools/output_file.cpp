#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <stdexcept>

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

extern "C" void remove_unfinished_and_end(int signal) {
  for (auto& slot : unfinished) {
    if (const char* partial = slot.load()) ::unlink(partial);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void require_regular_target(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw std::invalid_argument(path + " exists and is not a regular file");
  }
}

void remove_partial_files_on_signals() {
  for (int signal : {SIGINT, SIGTERM}) std::signal(signal, remove_unfinished_and_end);
}

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)),
      partial_path_(path_ + ".partial"),
      file_(partial_path_, std::ios::binary | std::ios::trunc) {
  if (!file_) throw std::runtime_error("cannot create " + partial_path_);
  track(partial_path_.c_str());
}

OutputFile::~OutputFile() {
  untrack(partial_path_.c_str());
  if (!committed_) {
    file_.close();
    std::remove(partial_path_.c_str());
  }
}

void OutputFile::write(std::string_view bytes) {
  file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void OutputFile::write_at_start(std::string_view bytes) {
  file_.seekp(0);
  write(bytes);
}

void OutputFile::commit() {
  file_.close();
  if (!file_ || std::rename(partial_path_.c_str(), path_.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path_);
  }
  committed_ = true;
}

}  // namespace veltano::render_tool
