#pragma once
// Slides as a whole: the presentation's slide-id list (new ids, appending, reordering), the
// registration of a new last slide shared by blank slides and duplication, and blank slides
// that take over their layout's content placeholders.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/slide_records.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

inline constexpr std::string_view slide_relationship_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
inline constexpr std::string_view slide_content_type =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";

// ---- the slide-id list -----------------------------------------------------------------

// One more than the largest numeric id of any sldId tag (256 for none) when that stays in
// the range slide ids must keep (256 to 2147483647), else the smallest unused id of the
// range; nothing when every id is used. An XML error ends the scan with what was found.
[[nodiscard]] std::optional<std::uint64_t> next_slide_id(std::string_view presentation_xml);

// The presentation XML with <p:sldId id="{slide_id}" r:id="{relationship_id}"/> as the last
// entry of the slide-id list. An empty-element list (<p:sldIdLst/>) is opened up to hold it;
// a presentation without a list gets one after the master list (or before sldSz, notesSz,
// defaultTextStyle or the end tag, the first that exists).
[[nodiscard]] Result<std::string> append_slide_id(std::string_view presentation_xml, std::uint64_t slide_id,
                                                  std::string_view relationship_id);

// One sldId element standing directly in the list: its relationship id ("" when it has
// none) and its exact source text, start tag through end tag.
struct SlideIdElement {
    std::string relationship_id;
    std::string_view xml;
};

// Given the list's elements in document order, the text written in their place, just
// before the list's end tag.
using ArrangeSlideIds = std::function<Result<std::string>(const std::vector<SlideIdElement>&)>;

struct SlideIdListRewrite {
    std::string xml;
    bool list_found = false;            // a sldIdLst start tag was met
    bool ended_inside_element = false;  // the input ended inside a sldId element
};

// Streams the presentation XML, writing every event unchanged except the sldId elements of
// the slide-id list (the sldIdLst child of the root element), which are collected and
// replaced at the list's end tag by what `arrange` returns. Other events inside the list
// (white space, comments) stay where they are. An empty-element list is no list.
[[nodiscard]] Result<SlideIdListRewrite> rewrite_slide_id_list(std::string_view presentation_xml,
                                                               const ArrangeSlideIds& arrange);

struct SlideIdReorder {
    std::string bytes;
    std::uint64_t count = 0;  // 1 when the order moved something, 0 for the identity
};

// Puts the slide-id elements in the order given as a permutation of their positions: entry
// k names the position of the element that goes to position k. The identity returns the
// input bytes unchanged.
[[nodiscard]] Result<SlideIdReorder> reorder_slide_ids(std::string_view presentation_xml,
                                                       const std::vector<std::uint64_t>& order);

// ---- registering a new last slide ------------------------------------------------------

// One more than the largest number among the slide part names, or 1.
[[nodiscard]] std::uint64_t next_slide_number(const std::vector<std::string>& slides);

// ppt/slides/slide{number}.xml
[[nodiscard]] std::string slide_part_name(std::uint64_t number);

// The part name of a new last slide, from next_slide_number up to the first number whose
// slide part and relationship part are both free; reserved in the editor.
[[nodiscard]] Result<std::string> reserve_new_slide_part(SlideEditor& editor);

struct SlideRegistration {
    std::string relationship_id;
    std::uint64_t slide_id = 0;
};

// Appends the new slide to the slide-id list and the presentation relationships (its part
// and content type are the caller's: blank slides and duplicates write them differently).
[[nodiscard]] Result<SlideRegistration> register_new_slide(SlideEditor& editor, std::string_view slide_part);

// ---- blank slides ----------------------------------------------------------------------

// The placeholder shapes of a layout that a new slide takes over ("<p:sp>" blocks with a
// placeholder that is not a date, footer or slide number), geometry and text emptied, and
// without the elements that use a relationship of the layout (tags, hyperlinks, pictures).
[[nodiscard]] std::vector<std::string> extract_placeholder_shape_blocks(std::string_view layout_xml);

// The slide part text with `shapes_xml` in its shape tree.
[[nodiscard]] std::string blank_slide_xml(std::string_view shapes_xml);
// The relationship part of a new slide: rId1 to its layout.
[[nodiscard]] std::string slide_layout_rels_xml(std::string_view layout_target);

// "../slideLayouts/{file}" of the layout at a 0-based position among the layout parts in
// natural name order.
[[nodiscard]] Result<std::string> slide_layout_target_at_index(const PackageReader& reader, std::uint64_t index);

// The placeholder blocks of the layout that `layout_target` names from `slide_part`,
// concatenated; empty when the package has no such layout.
[[nodiscard]] Result<std::string> placeholder_shapes_from_layout(const PackageReader& reader,
                                                                 std::string_view slide_part,
                                                                 std::string_view layout_target);

// Appends a blank slide on the layout at `layout_index`, or without one on the layout of
// the first slide that has a layout.
[[nodiscard]] Result<SlideAddSummary> add_blank_slide(std::string_view input, std::string_view output,
                                                      std::optional<std::uint64_t> layout_index);

// The two exported forms of add_blank_slide.
[[nodiscard]] Result<SlideAddSummary> add_blank_slide_on_first_layout(std::string_view input, std::string_view output);
[[nodiscard]] Result<SlideAddSummary> add_blank_slide_with_layout(std::string_view input, std::string_view output,
                                                                  std::uint64_t layout_index);

}  // namespace velbrix
