// The page's half of the bridge against what the interface expects of it (ui/src/host/
// desktopBridge.ts) and against what the host gives it.
#include "bridge/page_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "bridge/ordered_channel.h"

namespace veltano::bridge {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto at = std::sregex_iterator(text.begin(), text.end(), pattern);
       at != std::sregex_iterator(); ++at) {
    found.insert((*at)[1]);
  }
  return found;
}

// The method names of the interface's DesktopBridge.
std::set<std::string> interface_members() {
  const std::string source = read_file(VELTANO_DESKTOP_BRIDGE_TS);
  std::smatch body;
  const bool found = std::regex_search(
      source, body, std::regex(R"(export interface DesktopBridge \{([\s\S]*?)\n\})"));
  EXPECT_TRUE(found) << "no DesktopBridge interface in desktopBridge.ts";
  return found ? matches(body[1], std::regex(R"(\n\s*(\w+)\()")) : std::set<std::string>{};
}

TEST(BridgePage, DefinesWhatTheInterfaceCallsAndTheFunctionTheHostCalls) {
  const std::string page(page_source());
  const std::set<std::string> methods = matches(page, std::regex(R"(\n    (\w+)\()"));
  std::set<std::string> expected = interface_members();
  ASSERT_FALSE(expected.empty());
  expected.insert(deliver_function);
  EXPECT_EQ(methods, expected);
}

TEST(BridgePage, ReadsTheGlobalTheInterfaceLooksFor) {
  const std::string source = read_file(VELTANO_DESKTOP_BRIDGE_TS);
  EXPECT_TRUE(std::regex_search(
      source, std::regex(std::string(R"(\b)") + page_global + R"(\?:\s*DesktopBridge)")))
      << "desktopBridge.ts reads another global than " << page_global;
  EXPECT_EQ(page_settings()["global"], page_global);
}

TEST(BridgePage, EverySettingItReadsIsGivenAndEveryOneGivenIsRead) {
  const std::regex setting(R"(\bsettings\.(\w+))");
  std::set<std::string> read = matches(std::string(page_source()), setting);
  read.merge(matches(std::string(relay_source()), setting));
  std::set<std::string> given;
  const nlohmann::json settings = page_settings();
  for (const auto& [key, value] : settings.items()) given.insert(key);
  EXPECT_EQ(read, given);
}

}  // namespace
}  // namespace veltano::bridge
