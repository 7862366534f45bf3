#pragma once
// Records of the workbook cell update: one update of a cell, as the caller's JSON list
// gives it ([reference, kind, value] triples).

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/base/text_template.hpp"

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

// One update as the caller's JSON gives it: [reference, kind, value], three strings.
struct WorkbookCellUpdateSpec {
    std::string reference;
    std::string kind;
    std::string value;
};
template <>
inline constexpr auto record_fields<WorkbookCellUpdateSpec> =
    fields(field("reference", &WorkbookCellUpdateSpec::reference), field("kind", &WorkbookCellUpdateSpec::kind),
           field("value", &WorkbookCellUpdateSpec::value));

namespace json {
template <>
inline constexpr std::string_view record_name<WorkbookCellUpdateSpec> = "WorkbookCellUpdateSpec";
template <>
inline constexpr bool array_form_only<WorkbookCellUpdateSpec> = true;
}  // namespace json

// cells_json: a JSON array of [reference, kind, value] string triples, each kind one of the
// letters above. The reader's own message for JSON that is not of that shape;
// "unsupported workbook cell kind: {}" for another kind.
template <>
[[nodiscard]] inline std::expected<JsonArg<WorkbookCellUpdates>, std::string> parse_json_arg<WorkbookCellUpdates>(
    std::string_view text) {
    auto specs = parse_json_arg<std::vector<WorkbookCellUpdateSpec>>(text);
    if (!specs) return pass(specs);
    WorkbookCellUpdates updates;
    updates.reserve(specs->value.size());
    for (WorkbookCellUpdateSpec& spec : specs->value) {
        const WorkbookCellKindName* named = nullptr;
        for (const auto& candidate : workbook_cell_kind_names)
            if (candidate.letter == spec.kind) named = &candidate;
        if (named == nullptr) return std::unexpected(fill("unsupported workbook cell kind: {}", {echoed(spec.kind)}));
        WorkbookCellValue value{named->kind, named->kind == WorkbookCellKind::Empty ? std::string() : std::move(spec.value)};
        updates.push_back(WorkbookCellUpdate{std::move(spec.reference), std::move(value)});
    }
    return JsonArg<WorkbookCellUpdates>{std::move(updates)};
}

}  // namespace velbrix
