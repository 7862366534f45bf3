#include "velbrix_core/summary_shape_extract/shape_blocks.hpp"

#include <array>
#include <optional>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view alternate_content_open = "<mc:AlternateContent";
constexpr std::string_view alternate_content_close = "</mc:AlternateContent>";

// When the shape at `shape` lies inside an "mc:AlternateContent" opened after `from` and
// not closed before the shape, the offset just past that element. (Anything opened before
// `from` was closed there: the walk continues only after complete elements.)
std::optional<std::size_t> end_of_enclosing_alternate_content(std::string_view text, std::size_t from,
                                                              std::size_t shape) {
    const std::string_view window = text.substr(from, shape - from);
    const auto open = window.rfind(alternate_content_open);
    if (open == std::string_view::npos || window.find(alternate_content_close, open) != std::string_view::npos)
        return std::nullopt;
    return find_element_end(text, from + open, "mc:AlternateContent");
}

// The next start of each shape element at or after a moving offset. Each name's last
// occurrence found is remembered until the walk passes it, so a walk over a shape tree
// searches the text once per name instead of once per name and shape.
class ShapeStartCursor {
public:
    explicit ShapeStartCursor(std::string_view text) : text_(text) {}

    std::optional<ShapeStart> next(std::size_t from) {
        std::optional<ShapeStart> best;
        for (std::size_t i = 0; i < names.size(); ++i) {
            Found& found = found_[i];
            if (found.searched && found.offset && *found.offset < from) found.searched = false;
            if (!found.searched) found = {true, find_tag_start(text_, from, names[i])};
            if (found.offset && (!best || *found.offset < best->offset)) best = ShapeStart{*found.offset, names[i]};
        }
        return best;
    }

private:
    // The same names, in the same order, as find_next_shape_start.
    static constexpr std::array<std::string_view, 5> names = {"p:sp", "p:pic", "p:graphicFrame", "p:grpSp", "p:cxnSp"};
    struct Found {
        bool searched = false;
        std::optional<std::size_t> offset;
    };
    std::string_view text_;
    std::array<Found, 5> found_{};
};

}  // namespace

std::vector<std::string_view> extract_shape_blocks(std::string_view text) {
    std::vector<std::string_view> blocks;
    ShapeStartCursor cursor(text);
    std::size_t at = 0;
    while (const auto shape = cursor.next(at)) {
        if (const auto after = end_of_enclosing_alternate_content(text, at, shape->offset)) {
            at = *after;
            continue;
        }
        const auto end = find_element_end(text, shape->offset, shape->name);
        if (!end) break;
        blocks.push_back(text.substr(shape->offset, *end - shape->offset));
        at = *end;
    }
    return blocks;
}

}  // namespace velbrix
