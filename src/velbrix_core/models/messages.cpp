#include "velbrix_core/models/messages.hpp"

#include "velbrix_core/text_template.hpp"

namespace velbrix {

std::unexpected<VelbrixError> failure(Message id, std::initializer_list<std::string_view> args) {
    const MessageRow& row = message_table[static_cast<std::size_t>(id)];
    return fail(row.kind, fill(row.text, args));
}

}  // namespace velbrix
