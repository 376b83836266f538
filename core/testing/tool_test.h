// The fixture of a command-line tool's tests: a folder of the running test's own under the
// system's temporary folder, removed when the test ends, and the tool run with its standard error
// kept in that folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace veltano::testing {

struct ToolRun {
  int status;
  std::string errors;
};

class ToolTest : public ::testing::Test {
 protected:
  // The folder is named after `prefix`, the process and the running test, so parallel runs never
  // share one; `tool` is the executable that run() starts (none for run_command alone).
  explicit ToolTest(const std::string& prefix, std::string tool = "");
  ~ToolTest() override;

  const std::filesystem::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes `bytes` as they are into the file `name` in the folder; its path.
  std::string file(const std::string& name, const std::string& bytes) const;
  // The tool with `arguments`, through the shell.
  ToolRun run(const std::string& arguments) const { return run_command(tool_ + " " + arguments); }
  // Any command line, through the shell: its exit status and what it wrote to standard error.
  ToolRun run_command(const std::string& command) const;

 private:
  std::filesystem::path dir_;
  std::string tool_;
};

}  // namespace veltano::testing
