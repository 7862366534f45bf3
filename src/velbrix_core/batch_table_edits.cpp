#include "velbrix_core/batch_table_edits.hpp"

// The table edits live in their own area; until it is part of the build, a batch that
// holds a table edit fails as unsupported rather than doing nothing.
#if __has_include("velbrix_core/tables/table_merge.hpp")
#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_merge.hpp"
#include "velbrix_core/tables/table_rows_columns.hpp"
// Set only when table_merge.hpp is found; the other two table headers are then included along with
// it.
#define VELBRIX_HAS_TABLE_EDITS 1
#else
#define VELBRIX_HAS_TABLE_EDITS 0
#endif

namespace velbrix::batch_tables {

#if VELBRIX_HAS_TABLE_EDITS
// The forwarders add no checks of their own: whatever the slide function returns, edit or error,
// is returned as it is.
Result<SlideEdit> replace_cell_text(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_index,
                                    std::uint64_t col_index, std::string_view replacement) {
    return replace_table_cell_text_in_slide(slide_xml, table_index, row_index, col_index, replacement);
}
// kind and paragraphs are handed on untouched, so their accepted values are whatever the
// slide-level merge takes.
Result<SlideEdit> set_cell_merge(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_min,
                                 std::uint64_t row_max, std::uint64_t col_min, std::uint64_t col_max,
                                 std::string_view kind, const std::vector<std::string>& paragraphs) {
    return set_table_cell_merge_in_slide(slide_xml, table_index, row_min, row_max, col_min, col_max, kind, paragraphs);
}
Result<SlideEdit> set_style_flags(std::string_view slide_xml, std::uint64_t table_index,
                                  const std::map<std::string, bool, std::less<>>& flags) {
    return set_table_style_flags_in_slide(slide_xml, table_index, flags);
}
Result<SlideEdit> insert_row(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_index) {
    return insert_table_row_in_slide(slide_xml, table_index, row_index);
}
Result<SlideEdit> delete_row(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t row_index) {
    return delete_table_row_in_slide(slide_xml, table_index, row_index);
}
Result<SlideEdit> insert_column(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t col_index) {
    return insert_table_column_in_slide(slide_xml, table_index, col_index);
}
Result<SlideEdit> delete_column(std::string_view slide_xml, std::uint64_t table_index, std::uint64_t col_index) {
    return delete_table_column_in_slide(slide_xml, table_index, col_index);
}
#else
namespace {
std::unexpected<VelbrixError> unsupported() { return fail(ErrorKind::InvalidInput, "table edits are not supported by this build"); }
}  // namespace
Result<SlideEdit> replace_cell_text(std::string_view, std::uint64_t, std::uint64_t, std::uint64_t, std::string_view) {
    return unsupported();
}
Result<SlideEdit> set_cell_merge(std::string_view, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                 std::uint64_t, std::string_view, const std::vector<std::string>&) {
    return unsupported();
}
Result<SlideEdit> set_style_flags(std::string_view, std::uint64_t, const std::map<std::string, bool, std::less<>>&) {
    return unsupported();
}
Result<SlideEdit> insert_row(std::string_view, std::uint64_t, std::uint64_t) { return unsupported(); }
Result<SlideEdit> delete_row(std::string_view, std::uint64_t, std::uint64_t) { return unsupported(); }
Result<SlideEdit> insert_column(std::string_view, std::uint64_t, std::uint64_t) { return unsupported(); }
Result<SlideEdit> delete_column(std::string_view, std::uint64_t, std::uint64_t) { return unsupported(); }
#endif

}  // namespace velbrix::batch_tables
