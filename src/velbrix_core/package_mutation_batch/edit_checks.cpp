/*
 * Checks each edit's values before a batch touches any package. A visitor picks the checks by edit
 * kind. Each check turns a malformed or out-of-range value into a message naming the value and
 * what is accepted. check_edit then wraps the first failure with the edit's batch position and
 * type. Edit kinds without values to check pass.
 */
#include "velbrix_core/package_mutation_batch/edit_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/text_rewrite/text_fields.hpp"
#include "velbrix_core/text_rewrite/text_formatting.hpp"

namespace velbrix {

namespace {

// A refused text as messages show it: in double quotes.
std::string in_quotes(std::string_view text) {
    std::string out("\"");
    out.append(text).append("\"");
    return out;
}

// The first failure among checks made in order, or success.
Result<void> first_failure(std::initializer_list<Result<void>> checks) {
    // Every check in the list has already run when the list was built. Only the first failure in
    // list order is reported, so a list's order decides which message a caller sees.
    for (const Result<void>& check : checks)
        if (!check) return check;
    return {};
}

// The checks of one edit, by its kind; an edit of any other kind holds nothing to check.
struct EditCheck {
    Result<void> operator()(const SetTextRunFontSizeEdit& e) const { return font_size(e.size); }
    Result<void> operator()(const SetTextRunFontNameEdit& e) const { return text("font name", e.name); }
    Result<void> operator()(const SetTextRunFormattingEdit& e) const { return font(e.patch); }
    Result<void> operator()(const SetShapeGeometryEdit& e) const {
        return geometry(e.x_emu, e.y_emu, e.cx_emu, e.cy_emu);
    }
    Result<void> operator()(const SetGroupShapeChildGeometryEdit& e) const {
        return geometry(e.x_emu, e.y_emu, e.cx_emu, e.cy_emu);
    }

    Result<void> operator()(const SetParagraphPropertiesEdit& e) const {
        // An absent spacing is checked as a default-constructed patch.
        const ParagraphSpacingPatch given = e.spacing.value_or(ParagraphSpacingPatch{});
        // Flags come before values, so a value given without its flag is reported as such even
        // when it is also out of range. A level counts as given when it is nonzero. The level is
        // capped at 9 before the signed cast, so any level above 8, however large, fails the
        // 0-to-8 range instead of wrapping negative. The message then shows 9.
        return first_failure({flag(e.set_alignment, e.alignment.has_value(), "alignment", "set_alignment"),
                              flag(e.set_level, e.level != 0, "level", "set_level"),
                              one_of("alignment", e.alignment, {"l", "ctr", "r", "just", "justLow", "dist", "thaiDist"},
                                     "one of l, ctr, r, just, justLow, dist, thaiDist"),
                              range("level", static_cast<std::int64_t>(std::min<std::uint64_t>(e.level, 9)), 0, 8,
                                    "0 to 8"),
                              spacing("line spacing", given.line_spacing),
                              spacing("space before", given.space_before),
                              spacing("space after", given.space_after)});
    }

    Result<void> operator()(const SetParagraphFontPropertiesEdit& e) const {
        const ParagraphFontPatch& p = e.patch;
        // The run formatting inside the patch is checked with the same rules as a run formatting
        // edit.
        return first_failure({font(p.font),
                              flag(p.set_fill_type, p.fill_type.has_value(), "fill_type", "set_fill_type"),
                              flag(p.set_language, p.language_id.has_value(), "language_id", "set_language"),
                              one_of("fill type", p.fill_type, {"solid", "background"}, "solid or background"),
                              text("language", p.language_id)});
    }

    Result<void> operator()(const SetTextFramePropertiesEdit& e) const {
        if (!e.properties) return {};
        const TextFramePropertiesPatch& p = *e.properties;
        if (auto checked = check_text_frame_patch(p); !checked) return checked;
        // Each margin must fit a signed 32-bit value. The first failing margin in the map's
        // iteration order is the one reported.
        for (const auto& [key, value] : p.margins)
            if (auto checked = range(key, value, INT32_MIN, INT32_MAX, "-2147483648 to 2147483647 EMU"); !checked)
                return checked;
        return first_failure({flag(p.set_word_wrap, p.word_wrap.has_value(), "word_wrap", "set_word_wrap"),
                              flag(p.set_vertical_anchor, p.vertical_anchor.has_value(), "vertical_anchor",
                                   "set_vertical_anchor"),
                              flag(p.set_auto_size, p.auto_size.has_value(), "auto_size", "set_auto_size")});
    }

    Result<void> operator()(const FillTextFieldsEdit& e) const { return check_text_fields(e.fields); }
    Result<void> operator()(const auto&) const { return {}; }

    // ---- the values ---------------------------------------------------------------------------

    std::unexpected<VelbrixError> invalid(std::string_view what, std::string_view value,
                                          std::string_view expected) const {
        // The message takes the field's name, the refused value as shown, and a description of
        // what is accepted.
        return failure(Message::EditValueInvalid, {what, value, expected});
    }

    Result<void> flag(bool set, bool given, std::string_view value, std::string_view flag_name) const {
        // Only a value given while its flag is false is refused; a flag set without a value
        // passes.
        if (set || !given) return {};
        return failure(Message::EditValueWithoutFlag, {value, flag_name});
    }

    Result<void> range(std::string_view what, std::int64_t value, std::int64_t low, std::int64_t high,
                       std::string_view expected) const {
        // Both bounds are inclusive.
        if (value >= low && value <= high) return {};
        return invalid(what, std::to_string(value), expected);
    }

    // Characters an XML document can hold: UTF-8 without control characters other than
    // tab, line feed and carriage return, and without U+FFFE and U+FFFF.
    Result<void> text(std::string_view what, const std::optional<std::string>& value) const {
        if (!value) return {};
        // After the unsigned cast, bytes of 0x80 and above are never below 0x20, so multi-byte
        // sequences are left to is_valid_utf8. The refusal shows the word text rather than the
        // value.
        const bool holds = is_valid_utf8(*value) &&
                           std::ranges::none_of(*value, [](char c) {
                               const auto b = static_cast<unsigned char>(c);
                               return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
                           }) &&
                           value->find("\xEF\xBF\xBE") == std::string::npos &&
                           value->find("\xEF\xBF\xBF") == std::string::npos;
        if (!holds) return invalid(what, "text", "characters an XML document can hold");
        // Empty text passes the character test, so it is refused separately here.
        if (value->empty()) return invalid(what, "\"\"", "a non-empty text");
        return {};
    }

    Result<void> one_of(std::string_view what, const std::optional<std::string>& value,
                        std::initializer_list<std::string_view> accepted, std::string_view expected) const {
        // Matching is exact and case-sensitive; an absent value passes.
        if (!value || std::ranges::find(accepted, *value) != accepted.end()) return {};
        return invalid(what, in_quotes(*value), expected);
    }

    Result<void> font_size(const std::optional<std::int64_t>& size) const {
        if (!size) return {};
        // 12700 EMU is one point and 127 EMU is one hundredth of a point, so 400000 × 127 is 4000
        // points. The extra 126 is less than one more hundredth, which keeps the bound below
        // 4000.01 points.
        return range("font size", *size, 12700, 400000 * 127 + 126, "12700 to 50800126 EMU, 1 to 4000 points");
    }

    Result<void> color(const std::optional<std::string>& value) const {
        if (!value) return {};
        // Exactly six hex digits in either case are accepted; a leading # or a three-digit form is
        // refused.
        const bool hex = value->size() == 6 && std::ranges::all_of(*value, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        });
        if (hex) return {};
        return invalid("colour", in_quotes(*value), "six hexadecimal digits such as FF0000");
    }

    Result<void> font(const TextRunFormattingPatch& p) const {
        // All six flags are checked before the size, name and colour values.
        return first_failure({flag(p.set_bold, p.bold.has_value(), "bold", "set_bold"),
                              flag(p.set_italic, p.italic.has_value(), "italic", "set_italic"),
                              flag(p.set_underline, p.underline.has_value(), "underline", "set_underline"),
                              flag(p.set_size, p.size.has_value(), "size", "set_size"),
                              flag(p.set_name, p.name.has_value(), "name", "set_name"),
                              flag(p.set_color, p.color.has_value(), "color", "set_color"), font_size(p.size),
                              text("font name", p.name), color(p.color)});
    }

    Result<void> spacing(std::string_view what, const std::optional<ParagraphSpacingValue>& value) const {
        if (!value) return {};
        // 158400 × 127 EMU is 1584 points, and the added 63 is under half a hundredth of a point.
        if (const auto* emu = std::get_if<SpacingEmu>(&*value))
            return range(what, emu->value, 0, 158400 * 127 + 63, "0 to 20116863 EMU (0 to 1584 points)");
        // A multiple is accepted from 0 to 132 inclusive. A spacing of any other form passes
        // unchecked.
        if (const auto* multiple = std::get_if<SpacingMultiple>(&*value)) {
            if (multiple->value >= 0 && multiple->value <= 132) return {};
            return invalid(what, std::to_string(multiple->value), "a multiple from 0 to 132");
        }
        return {};
    }

    Result<void> geometry(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy) const {
        // Offsets may be negative down to min_coordinate, but width and height must not be
        // negative.
        return first_failure({range("x offset", x, min_coordinate, max_coordinate, "a coordinate"),
                              range("y offset", y, min_coordinate, max_coordinate, "a coordinate"),
                              range("width", cx, 0, max_coordinate, "0 to 27273042316900 EMU"),
                              range("height", cy, 0, max_coordinate, "0 to 27273042316900 EMU")});
    }
};

}  // namespace

Result<void> check_edit(std::uint64_t position, const EditOperation& edit) {
    // The failure is rewrapped so the message names the edit's position and type.
    auto checked = std::visit(EditCheck{}, edit);
    if (!checked) return edit_failure(position, edit, checked.error());
    return {};
}

std::string_view edit_type(const EditOperation& edit) {
    // Each edit alternative carries a `tag`, used as its type name in failure messages.
    return std::visit([](const auto& e) { return std::string_view(e.tag); }, edit);
}

std::unexpected<VelbrixError> edit_failure(std::size_t position, const EditOperation& edit, const VelbrixError& error) {
    auto named = failure(Message::EditFailed, {std::to_string(position), edit_type(edit), error.message});
    // The inner error's kind is kept, so wrapping changes the message but not the kind a caller
    // sees.
    named.error().kind = error.kind;
    return named;
}

}  // namespace velbrix
