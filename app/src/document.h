// Document export: the interface streams a file's bytes to the host in chunks, then asks the host
// to save them through the save dialog. One transfer exists at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltano::document {

// A rejection with one of the command surface's short words ("busy", "chunk", ...).
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint64_t max_size = 268'435'456;
inline constexpr std::size_t max_chunk = 1'048'576;
inline constexpr std::size_t min_name = 8;
inline constexpr std::size_t max_name = 96;

struct Transfer {
  std::string name;
  std::vector<std::uint8_t> data;  // capacity reserved for the whole file at the start
  std::uint64_t size = 0;
  std::uint32_t id = 0;
};

struct Slot {
  std::optional<Transfer> transfer;
  std::uint32_t next_id = 0;  // the last id handed out
  bool saving = false;

  // Throws "id" or "chunk"; returns the new length.
  std::uint64_t append(std::uint32_t id, std::uint64_t offset, std::span<const std::uint8_t> bytes);
};

// Header names are matched in lower case, as HTTP does.
using Headers = std::map<std::string, std::string>;

// Shows the save dialog with the proposed name; nothing when the user cancels.
using Chooser = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

// Runs blocking work off the caller's thread; false when the task could not run to completion.
using BlockingRunner = std::function<bool(std::function<void()> work)>;

class ExportFolders;

class Documents {
 public:
  // `folders` (may be null) is told of every folder an export is about to write into.
  explicit Documents(ExportFolders* folders = nullptr) : folders_(folders) {}

  std::uint32_t begin(const std::string& name, std::uint64_t size);
  std::uint64_t chunk(std::span<const std::uint8_t> body, const Headers& headers);
  void discard(std::uint32_t id);
  // Blocks for the dialog and the write: call it from the asynchronous runtime.
  void save(std::uint32_t id, const Chooser& choose, const BlockingRunner& run_blocking);
  // A page started loading: the old page's transfer is gone. `saving` stays as it is.
  void reset();

 private:
  std::mutex mutex_;
  Slot slot_;
  ExportFolders* folders_;
};

// The exported-name rule: "Veltano-" prefix, 8 ... 96 bytes, ASCII letters, digits, '-' and '.'.
bool valid_name(const std::string& name);

// Decimal with an optional leading '+', digits only, no overflow.
std::optional<std::uint64_t> parse_unsigned(const std::string& text, std::uint64_t max);

// A temporary file of an export this old and not held by its writer was left by one cut short.
inline constexpr long stale_after_seconds = 5 * 60;

// Removes the temporary files ".veltano-XXXXXX" that exports cut short left in `folder`: regular
// files older than stale_after_seconds that no writer holds (a writer holds its lock until it
// closes or dies). Nothing else is touched.
void remove_stale_temporaries(const std::filesystem::path& folder);

// Writes `write(fd)` to a fresh ".veltano-XXXXXX" beside `path`, flushes it to disk and renames
// it over `path` in one step, keeping the mode (and owner where allowed) of a file it replaces.
// An existing `path` that is not a regular file is refused. Stale temporary files in the folder
// are removed first. On any failure the temporary file is removed, `path` stays as it was, and
// std::system_error is thrown.
void replace_file(const std::filesystem::path& path, const std::function<void(int fd)>& write);

// Writes every byte, retrying short writes; throws std::system_error.
void write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace veltano::document
