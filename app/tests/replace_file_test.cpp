/*
 * Replaces real files in a scratch folder and checks that the target ends up either wholly new or
 * untouched. The fixture makes the folder for each test and removes it afterwards; comparing its
 * full listing is how a forgotten temporary file is noticed. Most tests call replace_file directly
 * with a small writer, while the full-disk test goes through Documents from begin to save. The
 * file size limit, the SIGXFSZ handler and the umask belong to the whole process, so the tests
 * that change them put them back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <utime.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document.h"

namespace veltano::document {
namespace {

namespace fs = std::filesystem;

struct ReplaceFile : ::testing::Test {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  fs::path folder = fs::temp_directory_path() / ("veltano-replace-test-" + std::to_string(::getpid()));
  fs::path target = folder / "Veltano-backup.json";

  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no particular order, so they are sorted before being
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ReplaceFile, ReplacesAnExistingFileWhole) {
  // The old text is much longer than the new one: writing three bytes over it in place would leave
  // 4997 old ones behind and fail the comparison.
  write_text(target, std::string(5000, 'o'));
  std::vector<std::uint8_t> text{'n', 'e', 'w'};
  replace_file(target, [&](int fd) { write_all(fd, text); });
  EXPECT_EQ(read_text(target), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"Veltano-backup.json"});
}

TEST_F(ReplaceFile, AWriteThatFailsPartWayLeavesTheOldFile) {
  const std::string old_content = "the user's previous backup\n";
  write_text(target, old_content);

  // A full disk, as the kernel reports it: the file may grow to 64 KiB and no further.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit drops, which a process may raise again up to its hard limit. SIGXFSZ has
  // to be ignored before this, because its default action ends the process; once ignored, the
  // write returns an error instead.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  Documents documents;
  // The document has to be larger than the 64 KiB limit, or the write would succeed.
  const std::size_t size = 3 * max_chunk;
  std::uint32_t id = documents.begin("Veltano-backup.json", size);
  std::vector<std::uint8_t> chunk(max_chunk, 'x');
  for (std::size_t offset = 0; offset < size; offset += max_chunk) {
    documents.chunk(chunk, {{"x-veltano-document", std::to_string(id)}, {"x-veltano-offset", std::to_string(offset)}});
  }
  std::string result;
  try {
    documents.save(id, [&](const std::string&) { return std::optional(target); },
                   [](std::function<void()> work) {
                     // Runs the save at once on this thread, so the writing happens while the
                     // limit is still low.
                     work();
                     return true;
                   });
  } catch (const Error& error) {
    result = error.what();
  }
  // Put back before the checks, so that they run under the normal limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(result, "write");
  EXPECT_EQ(read_text(target), old_content);
  EXPECT_EQ(entries(), std::vector<std::string>{"Veltano-backup.json"}) << "no temporary file is left";
}

TEST_F(ReplaceFile, AFailingWriterRemovesTheTemporaryFile) {
  write_text(target, "old");
  EXPECT_THROW(replace_file(target, [](int) { throw std::system_error(EIO, std::generic_category(), "write"); }),
               std::system_error);
  EXPECT_EQ(read_text(target), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"Veltano-backup.json"});
}

TEST_F(ReplaceFile, TheTemporaryFileSitsBesideTheTarget) {
  std::string seen;
  // The writer runs while the temporary file exists, so listing the folder from inside it catches
  // the name. The target has not been created, so that name is the only entry.
  replace_file(target, [&](int) {
    for (const auto& name : entries()) seen += name + " ";
  });
  // Nine characters of prefix, six random ones and the added space make 16; a second entry would
  // make the string longer.
  ASSERT_EQ(seen.size(), std::string(".veltano-XXXXXX ").size()) << seen;
  EXPECT_TRUE(seen.starts_with(".veltano-"));
  // The cast matters because isalnum is undefined for a negative char.
  for (char c : seen.substr(9, 6)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << seen;
}

TEST_F(ReplaceFile, KeepsTheModeOfTheFileItReplaces) {
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                         fs::perms::owner_all | fs::perms::others_read}) {
    // Modes 0600, 0640 and 0704 are tried in turn. Each leaves the owner write permission, which
    // this line needs when it reopens the file of the round before.
    write_text(target, "old");
    fs::permissions(target, mode);
    replace_file(target, [](int fd) { write_all(fd, std::vector<std::uint8_t>{'n'}); });
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(read_text(target), "n");
  }
  fs::remove(target);
  // The umask is fixed so that the result does not depend on the shell: 0666 without the bits of
  // 022 is 0644.
  const mode_t mask = ::umask(022);
  replace_file(target, [](int) {});
  ::umask(mask);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644)) << "a new file takes the usual mode";
}

TEST_F(ReplaceFile, RefusesATargetThatIsNotARegularFile) {
  const auto make_socket = [](const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is never copied into, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket's entry in the folder, and it stays there after the descriptor is
    // closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& path) { fs::create_directory(path); }, fs::file_type::directory},
      {"pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"socket", make_socket, fs::file_type::socket},
      {"link to a device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
       fs::file_type::character},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / c.name;
    c.make(path);
    bool wrote = false;
    EXPECT_THROW(replace_file(path, [&](int) { wrote = true; }), std::system_error);
    EXPECT_FALSE(wrote);
    // status() follows links, so the link to /dev/null reports a character device, and would
    // report a regular file had it been replaced.
    EXPECT_EQ(fs::status(path).type(), c.kind);
    fs::remove(path);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "no temporary file is left";
}

TEST_F(ReplaceFile, RemovesTemporaryFilesLeftByAnExportCutShort) {
  const auto plant = [&](const std::string& name, bool old) {
    write_text(folder / name, "partial export");
    if (!old) return;
    // Sets the modification time one minute past the stale age, so the file counts as old without
    // any waiting.
    const time_t then = ::time(nullptr) - stale_after_seconds - 60;
    const utimbuf times{then, then};
    ::utime((folder / name).c_str(), &times);
  };
  plant(".veltano-Old123", true);
  plant(".veltano-New123", false);       // may be another window's export in progress
  plant(".veltano-Held12", true);        // its writer still holds it
  plant(".veltano-short", true);         // not a name the export gives
  plant(".veltano-toolong", true);
  plant("veltano-Old123", true);
  fs::create_directory(folder / ".veltano-Dir123");
  int held = ::open((folder / ".veltano-Held12").c_str(), O_RDONLY);
  // A flock lock belongs to the open file description, so it also holds against another open of
  // the same file within this process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // The cleanup is a side effect of an ordinary replacement. Of the planted files only
  // .veltano-Old123 goes: it fits the name pattern, is old and is not locked.
  replace_file(target, [](int) {});
  ::close(held);
  EXPECT_EQ(entries(), (std::vector<std::string>{".veltano-Dir123", ".veltano-Held12", ".veltano-New123",
                                                 ".veltano-short", ".veltano-toolong", "Veltano-backup.json",
                                                 "veltano-Old123"}));
}

TEST_F(ReplaceFile, APathWithoutAFolderFails) {
  // A bare file name has an empty parent path; it is refused rather than taken to mean the working
  // directory.
  EXPECT_THROW(replace_file("Veltano-backup.json", [](int) {}), std::system_error);
  EXPECT_FALSE(fs::exists("Veltano-backup.json"));
}

}  // namespace
}  // namespace veltano::document
