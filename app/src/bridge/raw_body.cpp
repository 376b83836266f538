#include "bridge/raw_body.h"

#include <cctype>

#include "configuration.h"

namespace veltano::bridge {

std::string endpoint() {
  return std::string(configuration::origin) + "/" + endpoint_prefix;
}

std::string header_name(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool declared_length_fits(const document::Headers& headers) {
  const auto declared = headers.find("content-length");
  return declared == headers.end() ||
         document::parse_unsigned(declared->second, document::max_chunk).has_value();
}

bool RawBody::add(std::size_t got) {
  length_ += got;
  return length_ <= document::max_chunk;
}

std::vector<std::uint8_t> RawBody::take() {
  bytes_.resize(length_);
  return std::move(bytes_);
}

}  // namespace veltano::bridge
