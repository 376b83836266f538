#include "export_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document.h"

namespace veltano::document {
namespace {

namespace fs = std::filesystem;

struct ExportFoldersTest : ::testing::Test {
  fs::path root =
      fs::temp_directory_path() / ("veltano-export-folders-" + std::to_string(::getpid()));
  fs::path record = root / "data" / "app" / "exported-folders";

  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }

  fs::path folder(const std::string& name) {
    fs::create_directories(root / name);
    return root / name;
  }
  // A file as an export cut short leaves it, `age` seconds old.
  void plant(const fs::path& path, long age) {
    std::ofstream(path) << "partial export";
    const time_t then = ::time(nullptr) - age;
    const utimbuf times{then, then};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }
  std::vector<std::string> entries(const fs::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ExportFoldersTest, KeepsTheNewestFoldersOnceEachInAFileWrittenSafely) {
  ExportFolders folders(record);
  EXPECT_EQ(folders.folders(), std::vector<fs::path>{}) << "no record yet";
  folders.remember(folder("a"));
  folders.remember(folder("b"));
  folders.remember(folder("a"));
  folders.remember("relative/folder");
  folders.remember(root / "line\nbreak");
  EXPECT_EQ(folders.folders(), (std::vector<fs::path>{root / "a", root / "b"}));
  EXPECT_EQ(entries(record.parent_path()), std::vector<std::string>{"exported-folders"});

  for (int k = 0; k < 40; ++k) folders.remember(root / ("many" + std::to_string(k)));
  const auto kept = ExportFolders(record).folders();
  ASSERT_EQ(kept.size(), ExportFolders::kept);
  EXPECT_EQ(kept.front(), root / "many39");
  EXPECT_EQ(kept.back(), root / "many8");
}

TEST_F(ExportFoldersTest, CleaningRemovesOnlyStaleLeftoversInRememberedFolders) {
  const fs::path first = folder("first");
  const fs::path second = folder("second");
  const fs::path other = folder("never-exported-to");
  const long old = stale_after_seconds + 60;
  plant(first / ".veltano-Old123", old);
  plant(first / ".veltano-New123", 0);  // may be another window's export in progress
  plant(first / "Veltano-backup.json", old);
  plant(second / ".veltano-abcXYZ", old);
  plant(second / ".veltano-toolong", old);
  plant(other / ".veltano-Old123", old);
  {
    ExportFolders folders(record);
    folders.remember(first);
    folders.remember(second);
  }
  // As at the next start: a new host reads the record.
  ExportFolders(record).clean();
  EXPECT_EQ(entries(first), (std::vector<std::string>{".veltano-New123", "Veltano-backup.json"}));
  EXPECT_EQ(entries(second), std::vector<std::string>{".veltano-toolong"});
  EXPECT_EQ(entries(other), std::vector<std::string>{".veltano-Old123"});
}

TEST_F(ExportFoldersTest, TheRecordFollowsTheUsersDataFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(export_folders_record(), root / "xdg" / "app.kestu.veltano" / "exported-folders");
  if (saved)
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace veltano::document
