// Raw request bodies (a document chunk): WebKit hands script messages to the host as JSON-like
// values, which would turn a 1 MiB chunk into a million object keys, so raw bytes travel instead
// as the body of a POST to veltano://app/__bridge/<command> with their text headers. A body is
// read into a buffer no larger than a chunk may be; one that turns out larger is refused without
// reading the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document.h"

namespace veltano::bridge {

inline constexpr const char* endpoint_prefix = "__bridge/";
// The error words of a raw request: its body could not be read, or it is larger than a chunk.
inline constexpr const char* unreadable_body = "binary";
inline constexpr const char* oversized_body = "chunk";

// The address raw bodies are posted to, the command's name appended.
std::string endpoint();

// Header names compare without case: the bridge keeps them lower-case.
std::string header_name(std::string name);

// False when the request declares a Content-Length that is not a number or is larger than a chunk.
bool declared_length_fits(const document::Headers& headers);

class RawBody {
 public:
  // Where the next read goes: up to one byte past the largest chunk, so an oversized body shows.
  std::span<std::uint8_t> room() { return std::span(bytes_).subspan(length_); }
  // Counts `got` bytes read into room(); false once the body is larger than a chunk.
  bool add(std::size_t got);
  // The body as read, after the last read gave nothing more.
  std::vector<std::uint8_t> take();

 private:
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(document::max_chunk + 1);
  std::size_t length_ = 0;
};

}  // namespace veltano::bridge
