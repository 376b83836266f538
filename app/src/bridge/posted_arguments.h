// A posted message's arguments. The page sends them as JSON text, whose length the host learns
// without copying it, so text longer than any request may be is refused before it is copied,
// parsed or built into anything. An object posted instead is refused unread: only a walk of
// every item could measure it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "commands.h"

namespace veltano::bridge {

// Arguments of `length` characters (UTF-16 code units, as the page counts them), copied by `text`
// only when they fit arguments::max_text_length. Text that is not JSON, or nests deeper than
// arguments::max_depth, is refused as well; the depth is found in the text, before parsing.
commands::Request::Body arguments_from_text(std::size_t length,
                                            const std::function<std::string()>& text);

// Arguments posted as anything but text (an object straight to the message handler): refused
// unread, since measuring such a value costs as much as converting it.
commands::Request::Body arguments_not_text();

// Whether JSON text nests containers deeper than `limit` (the outermost one is level 1).
bool nests_deeper_than(std::string_view text, std::size_t limit);

}  // namespace veltano::bridge
