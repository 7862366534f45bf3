#pragma once
// Shape summaries of a slide's XML: the top-level shapes of a shape tree, and what each
// shape block holds (identity, kind, paragraphs, runs, run formatting, tables, relationship
// ids, transforms, group children).
//
// Everything here is read-only and, apart from groups nested too deep, never fails: a missing
// piece gives null, false, 0 or an empty list, and malformed XML cuts a scan short.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/summary_shape_extract/group_mapping.hpp"
#include "velbrix_core/summary_shape_extract/table_summary.hpp"

namespace velbrix {

// Summaries refuse shapes inside more nested groups than this.
inline constexpr std::size_t max_group_nesting = 256;

// The summary of one shape block (UTF-8 text, such as a slice of a decoded slide); with a
// mapping, the block is a child of a group placed so. InvalidInput "shape groups nested
// more than 256 levels deep" for a block holding deeper groups.
[[nodiscard]] Result<ShapeSummary> summarize_shape_block(std::string_view block,
                                                         const std::optional<GroupMapping>& mapping = std::nullopt);
[[nodiscard]] Result<ShapeSummary> summarize_shape_block(std::string_view block,
                                                         const std::optional<GroupMapping>& mapping, TableMemo& tables);

// The summaries of the top-level shapes of the first "p:spTree" of a slide's text; with a
// pass, the paragraphs are filled when the pass finishes.
class ParagraphPass;
[[nodiscard]] Result<std::vector<ShapeSummary>> summarize_shape_tree(std::string_view text, TableMemo& tables,
                                                                     ParagraphPass* pass = nullptr);

// The same for one block, into `summary`.
[[nodiscard]] Result<void> summarize_shape_into(std::string_view block, const std::optional<GroupMapping>& mapping,
                                                TableMemo& tables, ShapeSummary& summary, ParagraphPass* pass);

}  // namespace velbrix
