#include "export_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "configuration.h"
#include "document.h"

namespace veltano::document {
namespace {

std::vector<std::filesystem::path> read_record(const std::filesystem::path& record) {
  std::vector<std::filesystem::path> folders;
  std::ifstream in(record);
  for (std::string line; folders.size() < ExportFolders::kept && std::getline(in, line);) {
    const std::filesystem::path folder(line);
    if (folder.is_absolute()) folders.push_back(folder);
  }
  return folders;
}

}  // namespace

ExportFolders::ExportFolders(std::filesystem::path record) : record_(std::move(record)) {}

void ExportFolders::remember(const std::filesystem::path& folder) {
  // One path per line: a folder whose name holds a line break is not kept.
  if (!folder.is_absolute() || folder.native().find('\n') != std::string::npos) return;
  std::lock_guard lock(mutex_);
  std::vector<std::filesystem::path> folders = read_record(record_);
  if (!folders.empty() && folders.front() == folder) return;
  std::erase(folders, folder);
  folders.insert(folders.begin(), folder);
  if (folders.size() > kept) folders.resize(kept);
  std::string text;
  for (const auto& kept_folder : folders) text += kept_folder.native() + "\n";
  try {
    std::error_code ignored;
    std::filesystem::create_directories(record_.parent_path(), ignored);
    replace_file(record_, [&](int fd) {
      write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    });
  } catch (const std::system_error&) {
    // The export goes on; only the cleanup at a later start misses this folder.
  }
}

void ExportFolders::clean() const {
  std::vector<std::filesystem::path> folders;
  {
    std::lock_guard lock(mutex_);
    folders = read_record(record_);
  }
  for (const auto& folder : folders) remove_stale_temporaries(folder);
}

std::vector<std::filesystem::path> ExportFolders::folders() const {
  std::lock_guard lock(mutex_);
  return read_record(record_);
}

std::filesystem::path export_folders_record() {
  std::filesystem::path data;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && std::filesystem::path(xdg).is_absolute()) {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    data = std::filesystem::path(home ? home : "/") / ".local" / "share";
  }
  return data / configuration::identifier / "exported-folders";
}

}  // namespace veltano::document
