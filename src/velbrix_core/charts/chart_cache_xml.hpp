#pragma once
// The data sources of a chart series as XML: a reference (c:f) with the cache of the values it
// held (what PowerPoint and LibreOffice draw), or literal values where there is no reference.
// Texts and formulas are escaped here; the callers wrap the result in c:tx, c:cat, c:val,
// c:xVal, c:yVal or c:bubbleSize.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/charts/chart_data.hpp"

namespace velbrix {

// <c:tx>: a c:strRef to the name's cell with its cache, or <c:v> without a formula; empty when
// there is neither a name nor a formula.
[[nodiscard]] std::string series_name_xml(const std::optional<std::string>& formula,
                                          const std::optional<std::string>& name);

// The inside of c:cat: c:numRef when every label is a number, c:multiLvlStrRef for categories
// of several levels (outer labels where they change), else c:strRef; c:numLit or c:strLit
// without a formula. Number labels take `format_code` (a date axis keeps its date format).
[[nodiscard]] std::string category_reference_xml(const std::optional<std::string>& formula,
                                                 const std::vector<ChartCategory>& categories,
                                                 std::string_view format_code = "General");

// The inside of c:val, c:yVal, c:xVal or c:bubbleSize: c:numRef with its c:numCache (format
// code, point count, the points that are not blank), or c:numLit without a formula.
[[nodiscard]] std::string number_reference_xml(const std::optional<std::string>& formula,
                                               std::string_view format_code, const std::vector<ChartPoint>& points);

}  // namespace velbrix
