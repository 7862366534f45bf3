#pragma once
// A record's JSON text handed to whoever keeps it (a Python str), put together once.

#include <cstddef>

#include "velbrix_core/json/json_writer.hpp"

namespace velbrix {

// The JSON text of `record`, kept by `keep`, whose result is returned: `keep.utf8(text)` keeps a
// copy of a UTF-8 text; `keep.ascii(size, write)`, where the keeper offers it, keeps a text of
// `size` ASCII bytes that `write(char* room)` writes into the room it makes. Values rendered
// already (slides rendered with their summaries) are put together with the rest once, straight
// into the keeper's room when the whole text is ASCII.
template <class T, class Keep>
[[nodiscard]] auto keep_json_text(const T& record, const Keep& keep) {
    const JsonPieces json = render_json_pieces(record);
    if (json.placed.empty()) return keep.utf8(json.own);
    if constexpr (requires { keep.ascii(std::size_t{}, [](char*) {}); })
        if (json.ascii()) return keep.ascii(json.size(), [&](char* room) { json.copy_to(room); });
    return keep.utf8(json.joined());
}

}  // namespace velbrix
