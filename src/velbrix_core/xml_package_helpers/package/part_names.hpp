#pragma once
// Part names: their pieces and the targets between them, the relationship part of a part,
// free names and numbers for new parts and ids, and the names of slides and their order.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrix {

// Part names of a package plus those an operation has already allocated.
using PartNameSet = std::set<std::string, std::less<>>;

// "{dir}/_rels/{file}.rels"; "_rels/.rels" for the empty name (the package relationships).
[[nodiscard]] std::string relationship_part_name(std::string_view part_name);
// The part whose relationship part this is ("{dir}/{file}"; "" for "_rels/.rels"), or nothing
// when the name is not of that form.
[[nodiscard]] std::optional<std::string> relationship_source_part(std::string_view rels_part);

// The pieces of a part name between "/" (empty pieces kept), and their joining.
[[nodiscard]] std::vector<std::string_view> split_part_name(std::string_view name);
[[nodiscard]] std::string join_part_name(const std::vector<std::string_view>& segments);

// The part name a target designates from the source part ("/x" is package-absolute).
[[nodiscard]] std::string resolve_target(std::string_view source_part, std::string_view target);

// The target from `source_part` to `target_part` as relationship parts store it ("../media/x.png").
[[nodiscard]] std::string make_relative_target(std::string_view source_part, std::string_view target_part);

// Part names compare in ASCII case-insensitively, as OPC requires.
[[nodiscard]] bool same_part_name(std::string_view a, std::string_view b);

// The first of `count` consecutive numbers for new ids between `first` and `last`: one more
// than the largest used number while the run stays within `last`, else the first run of
// unused numbers; nothing when no run is left. Shape, slide, time node and relationship ids
// all follow it.
[[nodiscard]] std::optional<std::uint64_t> next_unused_number(const std::set<std::uint64_t>& used,
                                                              std::uint64_t first, std::uint64_t last,
                                                              std::uint64_t count = 1);

// The first name directory + stem + n + extension (n = 1, 2, ...) not in `names`, where the
// stem is the template's file stem without trailing digits; the name is added to `names`.
[[nodiscard]] std::string next_free_numbered_part(PartNameSet& names, std::string_view template_part);

// ---- slide names -----------------------------------------------------------------------

// "ppt/slides/slide{digits}.xml"
[[nodiscard]] bool is_slide_part(std::string_view name);
// The slide parts among entry names, in the natural order of their names.
[[nodiscard]] std::vector<std::string> slide_parts_among(std::vector<std::string> names);
// "ppt/slideLayouts/slideLayout{digits}.xml"
[[nodiscard]] bool is_slide_layout_part(std::string_view name);
// The number between "ppt/slides/slide" and ".xml" (an optional "+" accepted).
[[nodiscard]] std::optional<std::uint64_t> slide_number(std::string_view name);

// A run of non-digits, or a run of ASCII digits read as a number (0 when too large).
// Text chunks order before number chunks (the variant's index order).
using NaturalChunk = std::variant<std::string, std::uint64_t>;
using NaturalKey = std::vector<NaturalChunk>;
[[nodiscard]] NaturalKey natural_key(std::string_view text);
// slide2 < slide10; slide02 == slide2.
[[nodiscard]] bool natural_less(std::string_view a, std::string_view b);

}  // namespace velbrix
