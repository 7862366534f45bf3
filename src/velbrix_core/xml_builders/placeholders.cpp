/*
 * Validates placeholder specs and builds placeholder shapes into slide XML, with ids and names
 * that do not collide with existing ones. The placeholder_attributes table ties each spec field to
 * its p:ph attribute and default value. That one table drives checking, writing only non-default
 * attributes, and reading specs back from p:ph tags. add_placeholders_to_slide reads the slide's
 * used ids, names and (optionally) present placeholder keys once. It then builds every new shape
 * with a ShapeIdAllocator and a shared name set, and inserts all of them in one insertion at the
 * shape tree.
 */
#include "velbrix_core/xml_builders/placeholders.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view placeholder_template =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"{}\" name=\"{}\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr>"
    "<p:ph{}/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody></p:sp>";

// Maps a p:ph type value to the base name a new placeholder of that type is given.
struct PlaceholderType {
    std::string_view type;
    std::string_view base_name;
};

// The placeholder types of the schema with the names new placeholders of that type get.
constexpr PlaceholderType placeholder_types[] = {
    {"title", "Title"},
    {"body", "Text Placeholder"},
    {"ctrTitle", "Title"},
    {"subTitle", "Subtitle"},
    {"dt", "Date Placeholder"},
    {"sldNum", "Slide Number Placeholder"},
    {"ftr", "Footer Placeholder"},
    {"hdr", "Content Placeholder"},
    {"obj", "Content Placeholder"},
    {"chart", "Chart Placeholder"},
    {"tbl", "Table Placeholder"},
    {"clipArt", "ClipArt Placeholder"},
    {"dgm", "SmartArt Placeholder"},
    {"media", "Media Placeholder"},
    {"sldImg", "Image Placeholder"},
    {"pic", "Picture Placeholder"},
};
// Used when a type is not found in placeholder_types.
constexpr std::string_view default_base_name = "Content Placeholder";
constexpr std::string_view orientations[] = {"horz", "vert"};
constexpr std::string_view sizes[] = {"full", "half", "quarter"};
// The largest xsd:unsignedInt as text; is_unsigned_int compares digit strings against it.
constexpr std::string_view largest_index = "4294967295";

// One attribute of p:ph: the placeholder record's field, the attribute written, its default (not written).
struct PlaceholderAttribute {
    // A pointer to the spec member that the attribute reads and writes; these members are optional
    // strings.
    std::optional<std::string> PlaceholderShapeSpec::*field;
    std::string_view json_name;
    std::string_view attribute;
    std::string_view default_value;
};
constexpr PlaceholderAttribute placeholder_attributes[] = {
    {&PlaceholderShapeSpec::placeholder_type, "placeholder_type", "type", "obj"},
    {&PlaceholderShapeSpec::placeholder_orient, "placeholder_orient", "orient", "horz"},
    {&PlaceholderShapeSpec::placeholder_size, "placeholder_size", "sz", "full"},
    {&PlaceholderShapeSpec::placeholder_idx, "placeholder_idx", "idx", "0"},
};

// The value when it is given and not empty.
std::optional<std::string_view> given(const std::optional<std::string>& value) {
    // An empty string counts as absent, so an empty orient or idx is neither checked nor written.
    if (!value || value->empty()) return std::nullopt;
    return std::string_view(*value);
}

template <class Range, class Projection = std::identity>
Result<void> check_listed(std::string_view name, std::optional<std::string_view> value, const Range& list,
                          Projection projection = {}) {
    // An absent value passes; otherwise the projection of each row is compared with the value.
    if (!value || std::ranges::find(list, *value, projection) != std::end(list)) return {};
    std::string listed;
    // Builds the comma-separated list of allowed values for the error message, for example "horz,
    // vert".
    for (const auto& item : list) listed += (listed.empty() ? "" : ", ") + std::string(std::invoke(projection, item));
    return failure(Message::ValueNotInList, {name, *value, listed});
}

bool is_unsigned_int(std::string_view digits) {
    if (digits.empty() || digits.size() > largest_index.size()) return false;
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return false;
    // Equal-length digit strings compare lexically the same way as numerically. So "4294967296"
    // fails, while any string of 9 or fewer digits passes. A string of 11 digits fails even with
    // leading zeros.
    return digits.size() < largest_index.size() || digits <= largest_index;
}

std::string_view base_name_of(std::optional<std::string_view> type) {
    // An absent type counts as "obj", so it is named "Content Placeholder".
    const auto row = std::ranges::find(placeholder_types, type.value_or("obj"), &PlaceholderType::type);
    return row == std::end(placeholder_types) ? default_base_name : row->base_name;
}

// Every shape name of the slide.
std::set<std::string> shape_names(std::string_view slide_xml) {
    std::set<std::string> names;
    xml::for_each_open_tag(slide_xml, [&](const xml::Event& tag) {
        // The name attribute is matched by local name and stored decoded, so comparison is against
        // the text as displayed.
        if (xml::local_name(tag.name) == "cNvPr")
            names.insert(xml::decoded_value(xml::attribute(tag, "name", xml::NameMatch::Local)));
    });
    return names;
}

// Ids for the new shapes of one edit, as next_shape_id gives them one at a time: one more
// than the largest while it fits the schema's 32-bit ids, else the smallest unused one.
class ShapeIdAllocator {
public:
    explicit ShapeIdAllocator(std::set<std::uint64_t> used) : used_(std::move(used)) {}

    // The id next_shape_id would give, taken. Every id below `gap_` is taken, so a search for
    // the smallest unused id (when the largest is the last one) resumes there.
    std::uint64_t take() {
        constexpr std::uint64_t largest_id = 4294967295;
        // The search starts at gap_ instead of 1; if no id fits, the largest id is returned.
        const std::uint64_t id = next_unused_number(used_, gap_, largest_id).value_or(largest_id);
        // Taken ids join the used set, so later calls in the same edit never return them again.
        used_.insert(id);
        while (used_.contains(gap_)) ++gap_;
        return id;
    }

private:
    std::set<std::uint64_t> used_;
    std::uint64_t gap_ = 1;
};

// The placeholder shape with id `id`, named after its type and a number none of `names`
// holds; its name joins `names`.
std::string named_placeholder_xml(std::set<std::string>& names, std::uint64_t id, const PlaceholderShapeSpec& spec) {
    // The base name comes from the type, or from "obj" when the type is absent.
    std::string base(base_name_of(given(spec.placeholder_type)));
    if (given(spec.placeholder_orient) == "vert") base = fill("Vertical {}", {base});
    // Numbering starts at id - 1 and counts up until the name is unused. Example: id 4 with "Title
    // 3" already present gives "Title 4".
    std::uint64_t number = id == 0 ? 0 : id - 1;
    while (names.contains(fill("{} {}", {base, dec(number)}))) ++number;
    std::string attributes;
    for (const PlaceholderAttribute& a : placeholder_attributes) {
        const auto value = given(spec.*a.field);
        // Only values that are given and differ from the schema default are written. Type "obj" or
        // idx "0" give a bare <p:ph/>.
        if (value && *value != a.default_value) attributes += fill(" {}=\"{}\"", {a.attribute, xml_attr(*value)});
    }
    const std::string name = fill("{} {}", {base, dec(number)});
    std::string xml = fill(placeholder_template, {dec(id), xml_attr(name), attributes});
    // Adding the name lets later shapes of the same edit avoid it.
    names.insert(name);
    return xml;
}

// A placeholder's identity: its type and index with the schema's defaults filled in.
using PlaceholderKey = std::pair<std::string, std::string>;

PlaceholderKey key_of(const PlaceholderShapeSpec& spec) {
    // With the defaults filled in, a p:ph with no type and one with type="obj" get the same key.
    return {std::string(given(spec.placeholder_type).value_or("obj")),
            std::string(given(spec.placeholder_idx).value_or("0"))};
}

PlaceholderShapeSpec spec_of_tag(const xml::Event& ph) {
    PlaceholderShapeSpec spec;
    // For each field, the first attribute with a matching local name wins. Its value is decoded,
    // or kept raw when decoding fails.
    for (const PlaceholderAttribute& a : placeholder_attributes) {
        for (const xml::Attribute& attribute : xml::attributes_of(ph)) {
            if (xml::local_name(attribute.name) != a.attribute) continue;
            spec.*a.field = xml::decode_references(attribute.raw_value).value_or(std::string(attribute.raw_value));
            break;
        }
    }
    return spec;
}

// The specs of every p:ph tag of the text.
std::vector<PlaceholderShapeSpec> placeholder_tags(std::string_view text) {
    std::vector<PlaceholderShapeSpec> specs;
    xml::for_each_open_tag(text, [&](const xml::Event& tag) {
        // Every ph tag is matched by local name, in document order.
        if (xml::local_name(tag.name) == "ph") specs.push_back(spec_of_tag(tag));
    });
    return specs;
}

}  // namespace

Result<void> check_placeholder_spec(const PlaceholderShapeSpec& spec) {
    // The checks stop at the first failure: type, then orient, then size, then idx.
    auto checked = check_listed("placeholder_type", given(spec.placeholder_type), placeholder_types,
                                &PlaceholderType::type);
    if (checked) checked = check_listed("placeholder_orient", given(spec.placeholder_orient), orientations);
    if (checked) checked = check_listed("placeholder_size", given(spec.placeholder_size), sizes);
    if (!checked) return checked;
    if (const auto idx = given(spec.placeholder_idx); idx && !is_unsigned_int(*idx))
        return failure(Message::ValueNotDecimal, {"placeholder_idx", *idx, "0", largest_index});
    return {};
}

std::vector<PlaceholderShapeSpec> placeholder_specs_from_layout_xml(std::string_view layout_xml) {
    std::vector<PlaceholderShapeSpec> specs;
    for (const std::string& block : extract_placeholder_shape_blocks(layout_xml)) {
        const auto tags = placeholder_tags(block);
        // Only the first p:ph of each placeholder shape block is used; a block with none adds
        // nothing.
        if (!tags.empty()) specs.push_back(tags.front());
    }
    return specs;
}

Result<std::vector<std::uint64_t>> add_placeholders_to_slide(std::string& xml,
                                                             const std::vector<PlaceholderShapeSpec>& specs,
                                                             bool skip_present) {
    std::set<PlaceholderKey> present;
    // Keys of placeholders already on the slide are collected only when skipping is asked for.
    if (skip_present)
        for (const PlaceholderShapeSpec& spec : placeholder_tags(xml)) present.insert(key_of(spec));
    ShapeIdAllocator ids_from(used_shape_ids(xml));
    std::set<std::string> names = shape_names(xml);
    std::string shapes;
    std::vector<std::uint64_t> ids;
    for (const PlaceholderShapeSpec& spec : specs) {
        // insert fails for a key already present, whether it was on the slide or came from an
        // earlier spec in this list. So duplicates within one batch are skipped too.
        if (skip_present && !present.insert(key_of(spec)).second) continue;
        // Ids are taken only for shapes actually added, so skipped specs leave no gaps.
        const std::uint64_t id = ids_from.take();
        shapes.append(named_placeholder_xml(names, id, spec));
        ids.push_back(id);
    }
    // When nothing is added, the shape tree is not looked up, so a slide without one still
    // succeeds and is left unchanged.
    if (!shapes.empty()) {
        auto tree = locate_shape_tree(xml);
        if (!tree) return pass(tree);
        // All new shapes go in as a single insertion at the shape tree's insertion point, in spec
        // order.
        xml.insert(tree->insert_at, shapes);
    }
    return ids;
}

std::string placeholder_shape_xml(std::string_view slide_xml, std::uint64_t id, const PlaceholderShapeSpec& spec) {
    // The name set is a local copy, so the name chosen is not recorded anywhere and the slide text
    // is not changed.
    std::set<std::string> names = shape_names(slide_xml);
    return named_placeholder_xml(names, id, spec);
}

}  // namespace velbrix
