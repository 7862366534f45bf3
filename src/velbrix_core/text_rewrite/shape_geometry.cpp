/*
 * Sets a shape's offset and extent by streaming the slide through GeometryEdit, which a selector
 * tells where the addressed shape opens, lies inside and closes. At the first properties element
 * or transform directly under that shape, the element is taken whole. Its transform is rewritten
 * or created, and the result is written in place of the original. Every other event is copied.
 */
#include "velbrix_core/text_rewrite/shape_geometry.hpp"

#include <string>

#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Only start tags count as shapes, so a self-closing shape element is neither counted nor tracked.
bool is_shape_start(const xml::Event& e) {
    return e.kind == xml::EventKind::Start && is_shape_element_name(xml::local_name(e.name));
}
bool is_shape_end(const xml::Event& e) {
    return e.kind == xml::EventKind::End && is_shape_element_name(xml::local_name(e.name));
}

// The shape at `index` among the shapes that no other shape holds.
class OutermostShapeAtIndex {
public:
    explicit OutermostShapeAtIndex(std::uint64_t index) : index_(index) {}

    ShapePlace place(const xml::Event& e) {
        if (is_shape_start(e)) {
            // seen_ is compared and advanced only when depth_ was 0, so nested shapes are not
            // counted. Example with index 1: a first sp is shape 0, a following grpSp is shape 1
            // and opens the target, and an sp inside it comes back Inside.
            const bool opens = depth_++ == 0 && seen_++ == index_;
            if (opens) target_open_ = true;
            return opens ? ShapePlace::Opening : inside();
        }
        // The end tag that brings depth back to 0 closes the target; the end of an outermost shape
        // that is not the target comes back Outside.
        if (is_shape_end(e) && depth_ > 0 && --depth_ == 0 && target_open_) {
            target_open_ = false;
            return ShapePlace::Closing;
        }
        return inside();
    }

private:
    ShapePlace inside() const { return target_open_ ? ShapePlace::Inside : ShapePlace::Outside; }
    std::uint64_t index_;
    std::uint64_t seen_ = 0;
    std::uint64_t depth_ = 0;
    bool target_open_ = false;
};

// The transform `xfrm_xml` with its offset and extent set; nothing when it has neither.
Result<std::optional<std::string>> move_transform(std::string_view xfrm_xml, const ShapeGeometry& b) {
    std::string out(xfrm_xml);
    bool moved = false;
    const std::pair<std::string_view, std::vector<OptionalAttribute>> changes[] = {
        {"off", {{"x", std::to_string(b.x)}, {"y", std::to_string(b.y)}}},
        {"ext", {{"cx", std::to_string(b.cx)}, {"cy", std::to_string(b.cy)}}}};
    // Each of off and ext is rewritten only when present. A transform holding just one of them
    // gets only that one set, and the missing child is not added.
    for (const auto& [local, attributes] : changes) {
        auto child = find_child(out, local);
        if (!child) return pass(child);
        if (!*child) continue;
        auto rewritten = set_element_attributes(**child, attributes);
        if (!rewritten) return pass(rewritten);
        auto placed = set_child(out, local, *rewritten);
        if (!placed) return pass(placed);
        out = std::move(*placed);
        moved = true;
    }
    if (!moved) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(out));
}

// Shape properties (spPr, grpSpPr) with their transform moved, or given one.
Result<std::optional<std::string>> move_properties(std::string_view properties_xml, const ShapeGeometry& b) {
    auto xfrm = find_child(properties_xml, "xfrm");
    if (!xfrm) return pass(xfrm);
    if (*xfrm) {
        auto moved = move_transform(**xfrm, b);
        // A transform with neither off nor ext stays as it is, because the empty optional is
        // passed straight through.
        if (!moved || !*moved) return moved;
        auto placed = set_child(properties_xml, "xfrm", **moved);
        if (!placed) return pass(placed);
        return std::optional<std::string>(std::move(*placed));
    }
    // Without a transform, a new a:xfrm holding both off and ext is built.
    const std::string xfrm_xml = wrapped_element(
        "a", "xfrm",
        empty_tag("a", "off", {{"x", std::to_string(b.x)}, {"y", std::to_string(b.y)}}) +
            empty_tag("a", "ext", {{"cx", std::to_string(b.cx)}, {"cy", std::to_string(b.cy)}}));
    auto placed = set_child(properties_xml, "xfrm", xfrm_xml);
    if (!placed) return pass(placed);
    return std::optional<std::string>(std::move(*placed));
}

// Inside the addressed shape, its own properties (or a graphic frame's transform) are
// moved; nested shapes are passed through.
template <class Selector>
struct GeometryEdit {
    Selector shape;
    ShapeGeometry bounds;
    std::uint64_t count = 0;
    std::uint64_t depth = 0;  // elements open inside the addressed shape
    bool done = false;

    Result<void> on(const xml::Event& e, EditStream& io) {
        const ShapePlace place = shape.place(e);
        // Depth restarts at each opening, so 0 means a direct child of the addressed shape.
        if (place == ShapePlace::Opening) depth = 0;
        // Nested shapes raise depth, so their own spPr or xfrm never matches. done limits the
        // change to the first match, and a graphic frame's direct xfrm is handled like a
        // properties element.
        if (place == ShapePlace::Inside && !done && depth == 0 && e.is_tag_open()) {
            const std::string_view local = xml::local_name(e.name);
            if (local == "spPr" || local == "grpSpPr" || local == "xfrm") {
                // take_element consumes the element through its end tag. This branch therefore
                // returns before the depth update, which keeps depth balanced.
                auto element = take_element(e, io.reader);
                if (!element) return pass(element);
                auto moved = local == "xfrm" ? move_transform(*element, bounds) : move_properties(*element, bounds);
                if (!moved) return pass(moved);
                io.writer.write_raw(*moved ? std::string_view(**moved) : *element);
                // Count is 0 when the element was written back unchanged.
                count = *moved ? 1 : 0;
                done = true;
                return {};
            }
        }
        // Self-closing elements leave depth unchanged.
        if (place == ShapePlace::Inside) {
            if (e.kind == xml::EventKind::Start) ++depth;
            if (e.kind == xml::EventKind::End && depth > 0) --depth;
        }
        io.writer.write(e);
        return {};
    }
};

}  // namespace

Result<SlideEdit> set_shape_geometry_at_index_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                       ShapeGeometry bounds) {
    return run_slide_edit(slide_xml, GeometryEdit<OutermostShapeAtIndex>{OutermostShapeAtIndex{shape_index}, bounds});
}

Result<SlideEdit> set_group_shape_child_geometry_in_slide(std::string_view slide_xml, std::uint64_t group_index,
                                                          std::uint64_t child_index, ShapeGeometry bounds) {
    // Only children that are shapes other than groups are counted.
    return run_slide_edit(slide_xml, GeometryEdit<GroupChildAtIndex>{
                                         GroupChildAtIndex{group_index, child_index, GroupChildKinds::ShapesButGroups},
                                         bounds});
}

}  // namespace velbrix
