#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document.h"

namespace veltano::document {
namespace {

namespace fs = std::filesystem;

struct ReplaceFile : ::testing::Test {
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
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ReplaceFile, ReplacesAnExistingFileWhole) {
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
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  Documents documents;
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
                     work();
                     return true;
                   });
  } catch (const Error& error) {
    result = error.what();
  }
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
  replace_file(target, [&](int) {
    for (const auto& name : entries()) seen += name + " ";
  });
  ASSERT_EQ(seen.size(), std::string(".veltano-XXXXXX ").size()) << seen;
  EXPECT_TRUE(seen.starts_with(".veltano-"));
  for (char c : seen.substr(9, 6)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << seen;
}

TEST_F(ReplaceFile, APathWithoutAFolderFails) {
  EXPECT_THROW(replace_file("Veltano-backup.json", [](int) {}), std::system_error);
  EXPECT_FALSE(fs::exists("Veltano-backup.json"));
}

}  // namespace
}  // namespace veltano::document
