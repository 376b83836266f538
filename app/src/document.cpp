#include "document.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <ctime>
#include <cerrno>
#include <random>
#include <system_error>

#include "export_folders.h"
#include "replaced_file.h"

namespace veltano::document {
namespace {

constexpr const char* id_header = "x-veltano-document";
constexpr const char* offset_header = "x-veltano-offset";

[[noreturn]] void fail(const char* word) { throw Error(word); }

[[noreturn]] void fail_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

bool visible_ascii(const std::string& value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

const std::string& header(const Headers& headers, const char* name) {
  auto found = headers.find(name);
  if (found == headers.end() || !visible_ascii(found->second)) fail("header");
  return found->second;
}

constexpr std::string_view temporary_prefix = ".veltano-";
constexpr std::size_t suffix_length = 6;

bool is_temporary_name(std::string_view name) {
  if (!name.starts_with(temporary_prefix) || name.size() != temporary_prefix.size() + suffix_length) return false;
  for (unsigned char c : name.substr(temporary_prefix.size())) {
    if (!std::isalnum(c)) return false;
  }
  return true;
}

std::string random_suffix() {
  static constexpr std::string_view alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string suffix(suffix_length, ' ');
  for (char& c : suffix) c = alphabet[pick(random)];
  return suffix;
}

}  // namespace

// Removes temporary files that an export cut short (a crash, a kill) left in `folder`: those old
// enough and not locked by a writer. A writer holds its lock until it closes or dies.
void remove_stale_temporaries(const std::filesystem::path& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const time_t cutoff = ::time(nullptr) - stale_after_seconds;
  while (const dirent* entry = ::readdir(listing)) {
    if (!is_temporary_name(entry->d_name)) continue;
    // O_NONBLOCK keeps a named pipe with a matching name from blocking the open, and O_NOFOLLOW
    // refuses a symbolic link.
    int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    // The age check covers the short time in which replace_file has created its file but not yet
    // locked it.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_mtime < cutoff &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

bool valid_name(const std::string& name) {
  if (name.size() < min_name || name.size() > max_name || !name.starts_with("Veltano-")) return false;
  for (unsigned char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

std::optional<std::uint64_t> parse_unsigned(const std::string& text, std::uint64_t max) {
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests value * 10 + digit > max without overflowing. With max 255 and value 25, digit 5
    // passes (250 / 10 = 25) and digit 6 fails (249 / 10 = 24). max must be at least 9, or max -
    // digit would wrap.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::uint64_t Slot::append(std::uint32_t id, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!transfer || transfer->id != id) fail("id");
  auto& data = transfer->data;
  // The offset must equal the bytes already held, so chunks arrive in order, without gaps or
  // repeats: after a first chunk of 1000 bytes only offset 1000 is accepted. A refused chunk
  // leaves the transfer unchanged.
  if (bytes.empty() || bytes.size() > max_chunk || offset != data.size() ||
      data.size() + bytes.size() > transfer->size) {
    fail("chunk");
  }
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data.size();
}

std::uint32_t Documents::begin(const std::string& name, std::uint64_t size) {
  std::lock_guard lock(mutex_);
  // A running save counts as busy although its transfer has already left the slot.
  if (slot_.transfer || slot_.saving) fail("busy");
  if (size < 1 || size > max_size || !valid_name(name)) fail("document");
  Transfer transfer{name, {}, size, 0};
  try {
    // Reserving the full size makes a lack of memory show up here and not halfway through the
    // chunks.
    transfer.data.reserve(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    fail("memory");
  } catch (const std::length_error&) {
    fail("memory");
  }
  transfer.id = ++slot_.next_id;  // unsigned: wraps
  slot_.transfer = std::move(transfer);
  return slot_.next_id;
}

std::uint64_t Documents::chunk(std::span<const std::uint8_t> body, const Headers& headers) {
  auto id = parse_unsigned(header(headers, id_header), UINT32_MAX);
  if (!id) fail("id");
  auto offset = parse_unsigned(header(headers, offset_header), UINT64_MAX);
  if (!offset) fail("offset");
  std::lock_guard lock(mutex_);
  return slot_.append(static_cast<std::uint32_t>(*id), *offset, body);
}

void Documents::discard(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // A late discard for an older id must not drop the transfer that replaced it.
  if (slot_.transfer && slot_.transfer->id == id) slot_.transfer.reset();
}

void Documents::reset() {
  std::lock_guard lock(mutex_);
  slot_.transfer.reset();
}

void Documents::save(std::uint32_t id, const Chooser& choose, const BlockingRunner& run_blocking) {
  Transfer transfer;
  {
    std::lock_guard lock(mutex_);
    auto& current = slot_.transfer;
    if (!current || current->id != id || current->data.size() != current->size) fail("incomplete");
    transfer = std::move(*current);
    current.reset();
    slot_.saving = true;
  }
  // Whatever happens below, the slot must be free for the next export.
  struct ClearSaving {
    Documents& documents;
    ~ClearSaving() {
      std::lock_guard lock(documents.mutex_);
      documents.slot_.saving = false;
    }
  } clear_saving{*this};

  auto path = choose(transfer.name);
  if (!path) return;  // cancelled: success without a file
  if (folders_) folders_->remember(path->parent_path());
  bool write_failed = false;
  bool finished = run_blocking([&] {
    try {
      replace_file(*path, [&](int fd) { write_all(fd, transfer.data); });
    } catch (const std::system_error&) {
      write_failed = true;
    }
  });
  if (!finished) fail("task");
  if (write_failed) fail("write");
}

void write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_errno("write");
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

void replace_file(const std::filesystem::path& path, const std::function<void(int fd)>& write) {
  auto folder = path.parent_path();
  if (folder.empty()) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no folder");

  files::ReplacedFile replaced;
  try {
    replaced = files::ReplacedFile::inspect(path);
  } catch (const files::NotRegularFile&) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not a regular file");
  }
  remove_stale_temporaries(folder);

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / (std::string(temporary_prefix) + random_suffix());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 32)) fail_errno("create temporary file");
  }
  try {
    if (::flock(fd, LOCK_EX) != 0) fail_errno("lock temporary file");
    replaced.adopt(fd);
    write(fd);
    if (::fsync(fd) != 0) fail_errno("fsync");
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) fail_errno("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail_errno("rename");
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace veltano::document
