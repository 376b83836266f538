#include "bridge/posted_arguments.h"

#include "arguments.h"

namespace veltano::bridge {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

commands::Request::Body arguments_from_text(std::size_t length,
                                            const std::function<std::string()>& text) {
  if (length > arguments::max_text_length) return commands::RefusedArguments{&arguments::too_long};
  const std::string copied = text();
  // Found in the text: parsing would first build every level of a text of nested brackets.
  if (nests_deeper_than(copied, arguments::max_depth))
    return commands::RefusedArguments{&arguments::too_deep};
  nlohmann::json parsed = nlohmann::json::parse(copied, nullptr, false);
  if (parsed.is_discarded()) return commands::RefusedArguments{&arguments::not_text};
  return parsed;
}

commands::Request::Body arguments_not_text() {
  return commands::RefusedArguments{&arguments::not_text};
}

}  // namespace veltano::bridge
