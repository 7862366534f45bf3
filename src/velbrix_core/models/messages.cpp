/*
 * Builds a message's error from its table row, cutting the arguments that the row's echo masks
 * mark before the text is filled.
 */
#include "velbrix_core/models/messages.hpp"

#include <vector>

#include "velbrix_core/base/text_template.hpp"

namespace velbrix {

std::unexpected<VelbrixError> failure(Message id, std::initializer_list<std::string_view> args) {
    const MessageRow& row = message_table[static_cast<std::size_t>(id)];
    if (row.echoed == 0 && row.echoed_paths == 0) return fail(row.kind, fill(row.text, args));
    std::vector<std::string> cut;
    // Reserved to the argument count so that no later emplace_back reallocates and moves the
    // strings that values already views.
    cut.reserve(args.size());
    std::vector<std::string_view> values(args);
    for (std::size_t i = 0; i < values.size() && i < 8; ++i) {
        if (row.echoed & echo(i)) values[i] = cut.emplace_back(echoed(values[i]));
        else if (row.echoed_paths & echo(i)) values[i] = cut.emplace_back(echoed_path(values[i]));
    }
    return fail(row.kind, fill(row.text, values));
}

}  // namespace velbrix
