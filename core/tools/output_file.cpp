#include "output_file.h"

#include <cstdio>
#include <stdexcept>

namespace veltano::render_tool {

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)),
      partial_path_(path_ + ".partial"),
      file_(partial_path_, std::ios::binary | std::ios::trunc) {
  if (!file_) throw std::runtime_error("cannot create " + partial_path_);
}

OutputFile::~OutputFile() {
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
