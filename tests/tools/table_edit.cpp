// Applies in-slide table edits to one slide of a deck, for the Python sweep that checks the
// outputs with python-pptx, LibreOffice and a schema validator:
//
//     velbrix_table_edit INPUT OUTPUT SLIDE_INDEX EDIT...
//
// with EDIT one of text:T:R:C:TEXT, merge:T:R0:R1:C0:C1, split:T:R0:R1:C0:C1,
// insert_row:T:R, delete_row:T:R, insert_col:T:C, delete_col:T:C, flags:T:NAME=0|1,...
// The edits run in order; the change count of each is printed on a line, and the first
// failure is printed on stderr with exit status 1. An edit written with a leading "?" may be
// refused: its invalid-input failure is printed as "refused: MESSAGE" and the edits go on.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_merge.hpp"
#include "velbrix_core/tables/table_rows_columns.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

using namespace velbrix;

namespace {

std::vector<std::string> split_fields(std::string_view text, char separator, std::size_t at_most) {
    std::vector<std::string> out;
    while (out.size() + 1 < at_most) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    out.emplace_back(text);
    return out;
}

std::uint64_t number(const std::string& s) {
    std::uint64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

Result<SlideEdit> apply_edit(std::string_view xml, const std::string& edit) {
    const auto f = split_fields(edit, ':', edit.starts_with("text:") ? 5 : 8);
    const std::string& kind = f[0];
    const auto n = [&](std::size_t i) { return i < f.size() ? number(f[i]) : 0; };
    if (kind == "text") return replace_table_cell_text_in_slide(xml, n(1), n(2), n(3), f.size() > 4 ? f[4] : "");
    if (kind == "merge" || kind == "split") {
        std::vector<std::string> paragraphs;
        if (kind == "merge") paragraphs = {"merged", "cell"};
        return set_table_cell_merge_in_slide(xml, n(1), n(2), n(3), n(4), n(5), kind, paragraphs);
    }
    if (kind == "insert_row") return insert_table_row_in_slide(xml, n(1), n(2));
    if (kind == "delete_row") return delete_table_row_in_slide(xml, n(1), n(2));
    if (kind == "insert_col") return insert_table_column_in_slide(xml, n(1), n(2));
    if (kind == "delete_col") return delete_table_column_in_slide(xml, n(1), n(2));
    if (kind == "flags") {
        std::map<std::string, bool, std::less<>> flags;
        for (const std::string& pair : split_fields(f.size() > 2 ? f[2] : "", ',', 99)) {
            const auto kv = split_fields(pair, '=', 2);
            if (kv.size() == 2) flags[kv[0]] = kv[1] == "1";
        }
        return set_table_style_flags_in_slide(xml, n(1), flags);
    }
    return invalid_input("unknown edit " + kind);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: velbrix_table_edit INPUT OUTPUT SLIDE_INDEX EDIT...\n";
        return 2;
    }
    auto editor = SlideEditor::open(argv[1], argv[2]);
    if (!editor) return std::cerr << editor.error().display() << "\n", 1;
    auto slide = editor->open_slide(SlideRef::at(number(argv[3])));
    if (!slide) return std::cerr << slide.error().display() << "\n", 1;
    std::string xml = slide->xml;
    for (int i = 4; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool optional = arg.starts_with("?");
        auto edited = apply_edit(xml, std::string(optional ? arg.substr(1) : arg));
        if (!edited && optional && edited.error().kind == ErrorKind::InvalidInput) {
            std::cout << "refused: " << edited.error().message << "\n";
            continue;
        }
        if (!edited) return std::cerr << edited.error().display() << "\n", 1;
        std::cout << edited->count << "\n";
        xml = std::move(edited->xml);
    }
    editor->put_part(slide->part, std::move(xml));
    auto facts = editor->commit(CopyPolicy::ReEncodingCopy);
    if (!facts) return std::cerr << facts.error().display() << "\n", 1;
    return 0;
}
