/*
 * Finds embedded files by exact path with a linear search and inflates them with zlib on each
 * load, keeping no cache.
 */
#include "assets.h"

#include <zlib.h>

#include <stdexcept>

namespace veltano::assets {

const Asset* AssetTable::find(std::string_view path) const {
  for (const auto& asset : entries) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::vector<unsigned char> AssetTable::load(const Asset& asset) const {
  std::vector<unsigned char> data(asset.size);
  // Holds the buffer's capacity going in and the inflated length coming out; a shorter result
  // counts as damage too.
  uLongf size = asset.size;
  if (uncompress(data.data(), &size, blob + asset.offset, asset.compressed) != Z_OK || size != asset.size) {
    throw std::runtime_error("embedded file is damaged: " + std::string(asset.path));
  }
  return data;
}

std::optional<std::vector<unsigned char>> AssetTable::load(std::string_view path) const {
  const Asset* asset = find(path);
  if (!asset) return std::nullopt;
  return load(*asset);
}

std::string asset_path(std::string_view request_path) {
  // The query goes first, so a slash inside it does not count as the path's end: "/?x=a/" becomes
  // "index.html".
  auto end = request_path.find_first_of("?#");
  if (end != std::string_view::npos) request_path = request_path.substr(0, end);
  while (request_path.starts_with('/')) request_path.remove_prefix(1);
  if (request_path.empty() || request_path.ends_with('/')) return std::string(request_path) + "index.html";
  return std::string(request_path);
}

}  // namespace veltano::assets
