#pragma once
// The paragraphs of a shape block: their texts, and the properties of their runs.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/summary_records.hpp"

namespace velbrix {

// The text of every paragraph of the block: runs and fields in order, a line break as U+000B.
[[nodiscard]] std::vector<std::string> extract_paragraph_texts(std::string_view block);

// For each paragraph, for each run, the raw value of `attribute` on the run's `element`
// (both by local name), or nothing.
using RunPropertyValues = std::vector<std::vector<std::optional<std::string>>>;
[[nodiscard]] RunPropertyValues extract_paragraph_run_property(std::string_view block, std::string_view element,
                                                               std::string_view attribute);

// The paragraphs, runs and run formatting of a shape block, put into its summary.
void fill_paragraphs(std::string_view block, ShapeSummary& s);

// Lines joined with line feeds: how a cell's or a shape's paragraphs make one text.
[[nodiscard]] std::string join_lines(std::span<const std::string> lines);

}  // namespace velbrix
