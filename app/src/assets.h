// Files compiled into the executable (see app/tools/embed.cpp), looked up by path.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltano::assets {

struct Asset {
  std::string_view path;  // relative, '/'-separated, e.g. "assets/index-1a2b.js"
  std::string_view mime;
  std::size_t offset;      // into the table's compressed blob
  std::size_t compressed;  // zlib stream length
  std::size_t size;        // original length
};

struct AssetTable {
  std::span<const Asset> entries;
  const unsigned char* blob;

  const Asset* find(std::string_view path) const;
  // The file's original bytes; nothing if the path is unknown.
  std::optional<std::vector<unsigned char>> load(std::string_view path) const;
  std::vector<unsigned char> load(const Asset& asset) const;
};

// The interface (ui/dist, or the built-in start page when the interface has not been built).
extern const AssetTable interface_assets;
// Application icons.
extern const AssetTable icon_assets;

// Maps a request path ("/", "/index.html?x=1") to an asset path ("index.html").
std::string asset_path(std::string_view request_path);

}  // namespace veltano::assets
