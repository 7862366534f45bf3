/*
 * Formats error values for display and renders operating-system error numbers as text, optionally
 * followed by the path they concern.
 */
#include "velbrix_core/models/error.hpp"

#include <cstring>

#include "velbrix_core/base/text_template.hpp"

namespace velbrix {

std::string VelbrixError::display() const {
    // The cast relies on error_prefixes listing one prefix per ErrorKind, in enum order.
    std::string text(error_prefixes[static_cast<std::size_t>(kind)]);
    text += message;
    return text;
}

std::string os_error_text(int errno_value) {
    return std::string(std::strerror(errno_value)) + " (os error " + std::to_string(errno_value) + ")";
}

std::string os_error_text(int errno_value, std::string_view path) {
    std::string text = os_error_text(errno_value);
    text += ": ";
    text += path.empty() ? std::string(empty_path_text) : echoed_path(path);
    return text;
}

}  // namespace velbrix
