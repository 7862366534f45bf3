#pragma once
// The workbook's shared-string table: looking strings up among its plain items, appending
// new ones, rewriting the part with the new items and counts, and reading items by index.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velbrix_core/models/error.hpp"

namespace velbrix {

struct SharedStringTable {
    std::uint64_t item_count = 0;  // si elements of the part as read
    // Stored text (escapes of spreadsheet_text.hpp applied, XML unescaped) to item index,
    // for the plain items (one t child, no runs) of the part and for every appended string.
    std::unordered_map<std::string, std::uint64_t> index;
    std::vector<std::string> appended;  // texts as given, in the order first needed

    // Counts every si and indexes the plain items whose stored text is in `wanted` (the
    // first item of a text wins). Indexing only what the update needs keeps the cost of a
    // large table to one pass. Xml error for malformed XML. A part whose root is not sst, or
    // whose root holds an element other than si and extLst (the items of another format),
    // is refused: its items could not be counted, so no index into it would be right.
    [[nodiscard]] static Result<SharedStringTable> parse(std::string_view part_name, std::string_view part_xml,
                                                         const std::unordered_set<std::string>& wanted);

    // The item index of `text`, appending it when the table has no plain item for it.
    [[nodiscard]] std::uint64_t index_of(std::string_view text);

    // The part with `count` moved by `count_change` (0 at least), `uniqueCount` set to the
    // items plus the appended ones, and the appended items after the last item (before the
    // root's extLst, else before its end tag).
    [[nodiscard]] static Result<std::string> rewrite(const SharedStringTable& table, std::string_view part_xml,
                                                     std::int64_t count_change);
};

// The stored texts (escapes of spreadsheet_text.hpp kept, XML unescaped) of the items at the
// `wanted` indexes that the part has; "" for an item of runs. Refused as parse refuses.
[[nodiscard]] Result<std::unordered_map<std::uint64_t, std::string>> read_shared_string_items(
    std::string_view part_name, std::string_view part_xml, const std::unordered_set<std::uint64_t>& wanted);

}  // namespace velbrix
