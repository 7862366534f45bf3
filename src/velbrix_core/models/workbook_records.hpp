#pragma once
// Records of the workbook cell update: one update of a cell, as the caller's JSON list
// gives it ([reference, kind, value] triples).

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json_arg.hpp"
#include "velbrix_core/text_template.hpp"

namespace velbrix {

enum class WorkbookCellKind : std::uint8_t { Number, String, Empty };

// The kind letters of the JSON list.
struct WorkbookCellKindName {
    std::string_view letter;
    WorkbookCellKind kind;
};
inline constexpr WorkbookCellKindName workbook_cell_kind_names[] = {
    {"n", WorkbookCellKind::Number},
    {"s", WorkbookCellKind::String},
    {"e", WorkbookCellKind::Empty},
};

// A number (its text exactly as given), a string, or an emptied cell (no text).
struct WorkbookCellValue {
    WorkbookCellKind kind = WorkbookCellKind::Empty;
    std::string text;
};

struct WorkbookCellUpdate {
    std::string reference;  // as the caller wrote it
    WorkbookCellValue value;
};

using WorkbookCellUpdates = std::vector<WorkbookCellUpdate>;

// cells_json: a JSON array of arrays of exactly three strings, each kind one of the letters
// above. The reader's own message for JSON that is not of that shape; "unsupported workbook
// cell kind: {}" for another kind.
template <>
[[nodiscard]] inline std::expected<JsonArg<WorkbookCellUpdates>, std::string> parse_json_arg<WorkbookCellUpdates>(
    std::string_view text) {
    auto triples = parse_json_arg<std::vector<std::vector<std::string>>>(text);
    if (!triples) return std::unexpected(std::move(triples.error()));
    WorkbookCellUpdates updates;
    updates.reserve(triples->value.size());
    for (std::size_t i = 0; i < triples->value.size(); ++i) {
        std::vector<std::string>& triple = triples->value[i];
        if (triple.size() != 3) {
            return std::unexpected(fill("cells_json: update {} has {} elements instead of [reference, kind, value]",
                                        {dec(i), dec(triple.size())}));
        }
        const WorkbookCellKindName* named = nullptr;
        for (const auto& candidate : workbook_cell_kind_names)
            if (candidate.letter == triple[1]) named = &candidate;
        if (named == nullptr) return std::unexpected(fill("unsupported workbook cell kind: {}", {triple[1]}));
        WorkbookCellValue value{named->kind, named->kind == WorkbookCellKind::Empty ? std::string() : std::move(triple[2])};
        updates.push_back(WorkbookCellUpdate{std::move(triple[0]), std::move(value)});
    }
    return JsonArg<WorkbookCellUpdates>{std::move(updates)};
}

}  // namespace velbrix
