#include "tool_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace veltano::testing {

namespace fs = std::filesystem;

ToolTest::ToolTest(const std::string& prefix, std::string tool) : tool_(std::move(tool)) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // A parameterised test's name holds a slash, which would be a folder of its own.
  std::replace(test.begin(), test.end(), '/', '-');
  dir_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + test);
  fs::create_directories(dir_);
}

ToolTest::~ToolTest() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string ToolTest::file(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ / name, std::ios::binary) << bytes;
  return path(name);
}

ToolRun ToolTest::run_command(const std::string& command) const {
  const std::string errors = path("stderr.txt");
  const int status = std::system((command + " 2>" + errors).c_str());
  std::stringstream text;
  text << std::ifstream(errors).rdbuf();
  return {WEXITSTATUS(status), text.str()};
}

}  // namespace veltano::testing
