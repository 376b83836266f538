// The folders the document export wrote into, kept in a small file of the host's own, so that what
// an export cut short (a crash, a kill) left there is removed at the next start, also in a folder
// no later export goes to.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <vector>

namespace veltano::document {

class ExportFolders {
 public:
  // Folders kept, newest first; an older one drops out.
  static constexpr std::size_t kept = 32;

  explicit ExportFolders(std::filesystem::path record);

  // Called before an export writes into `folder`; a record that cannot be written is left as it
  // was.
  void remember(const std::filesystem::path& folder);
  // Removes stale temporary files of cut-short exports from every remembered folder (the rule of
  // remove_stale_temporaries). Blocking: run it off the event loop.
  void clean() const;
  std::vector<std::filesystem::path> folders() const;

 private:
  std::filesystem::path record_;
  mutable std::mutex mutex_;
};

// The record's place: the host's own folder in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), where the web view keeps the interface's storage too.
std::filesystem::path export_folders_record();

}  // namespace veltano::document
