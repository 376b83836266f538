/*
 * Checks the embedded interface files and icons by finding entries, unpacking them and comparing
 * the bytes with the size and type recorded beside them. It also checks how request paths map to
 * file names.
 */
#include "assets.h"

#include <gtest/gtest.h>

#include <string>

namespace veltano::assets {
namespace {

TEST(EmbeddedInterface, ServesTheEntryPageAsHtml) {
  const Asset* page = interface_assets.find("index.html");
  // Ends the test on a missing page, since the next lines dereference it.
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mime, "text/html; charset=utf-8");
  auto bytes = interface_assets.load(*page);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("<html"), std::string::npos);
  EXPECT_LT(page->compressed, page->size) << "stored compressed";
}

TEST(EmbeddedInterface, EveryFileDecompressesAndHasAType) {
  ASSERT_FALSE(interface_assets.entries.empty());
  for (const auto& asset : interface_assets.entries) {
    // The recorded size must be the unpacked length, because the scheme handler announces it to
    // WebKit as the response length.
    EXPECT_EQ(interface_assets.load(asset).size(), asset.size) << asset.path;
    const std::pair<const char*, const char*> types[] = {{".js", "text/javascript; charset=utf-8"},
                                                         {".wasm", "application/wasm"},
                                                         {".css", "text/css; charset=utf-8"},
                                                         {".woff2", "font/woff2"}};
    // A file with another ending, such as .html, gets no type check here.
    for (const auto& [suffix, type] : types) {
      if (asset.path.ends_with(suffix)) {
        EXPECT_EQ(asset.mime, type) << asset.path;
      }
    }
  }
  EXPECT_FALSE(interface_assets.load("no/such/file.js"));
}

TEST(EmbeddedIcons, BothSizesArePng) {
  for (const char* name : {"icon-32.png", "icon-128.png"}) {
    auto bytes = icon_assets.load(name);
    ASSERT_TRUE(bytes) << name;
    // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison
    // starts at the second byte.
    EXPECT_EQ(std::string(bytes->begin() + 1, bytes->begin() + 4), "PNG");
  }
}

// The query and fragment are cut off, and an empty path or one ending in a slash gets index.html.
TEST(AssetPath, MapsRequestPaths) {
  EXPECT_EQ(asset_path("/"), "index.html");
  EXPECT_EQ(asset_path(""), "index.html");
  EXPECT_EQ(asset_path("/index.html?reload=1#top"), "index.html");
  EXPECT_EQ(asset_path("/assets/index-1a2b.js"), "assets/index-1a2b.js");
  EXPECT_EQ(asset_path("/scores/"), "scores/index.html");
}

}  // namespace
}  // namespace veltano::assets
