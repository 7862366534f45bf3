/*
 * Adds placeholder shapes to one slide of a package and returns a summary of the result. There are
 * three entry points: a single placeholder, a list of placeholders, or the placeholders of a
 * chosen slide layout. The first two check every spec before opening the package. All three then
 * go through add_placeholders, which edits the slide text once through SlideEditor::edit_slide and
 * returns the new shape ids. Only the layout path skips placeholders whose type and index the
 * slide already has.
 */
#include "velbrix_core/xml_builders/placeholder_add.hpp"

#include <string>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/xml_builders/placeholders.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

// The slide's part, the new placeholders' ids (value) and the package facts.
using PlaceholderAddition = EditDone<std::vector<std::uint64_t>>;

// Adds the placeholders to the slide and writes the package. The slide is read once and
// written once, whatever the number of placeholders.
Result<PlaceholderAddition> add_placeholders(SlideEditor& editor, std::uint64_t slide_index,
                                             const std::vector<PlaceholderShapeSpec>& specs, bool skip_present) {
    // The lambda edits slide.xml in place. The slide part, the ids it returns and the package
    // facts come back in the EditDone record.
    return editor.edit_slide(SlideRef::at(slide_index),
                             SlideEditing{SlideChange::SlideContent, [&](OpenSlide& slide, SlideEditor&) {
                                              return add_placeholders_to_slide(slide.xml, specs, skip_present);
                                          }});
}

Result<PlaceholderShapeBatchAddSummary> batch_summary(Result<PlaceholderAddition> added, std::string_view output,
                                                      std::uint64_t slide_index) {
    // A failed edit is passed on unchanged; otherwise the part name and ids are moved into the
    // summary.
    if (!added) return pass(added);
    return PlaceholderShapeBatchAddSummary{std::string(output), slide_index, std::move(added->slide_part),
                                           std::move(added->value), added->facts};
}

}  // namespace

Result<PlaceholderShapeAddSummary> add_slide_placeholder_shape(std::string_view input, std::string_view output,
                                                               std::uint64_t slide_index,
                                                               std::string_view placeholder_type,
                                                               std::string_view placeholder_orient,
                                                               std::optional<std::string_view> placeholder_size,
                                                               std::optional<std::string_view> placeholder_idx) {
    // Turns each optional view into an owned optional string, since the spec stores strings.
    auto as_text = [](std::optional<std::string_view> v) { return v ? std::optional<std::string>(*v) : std::nullopt; };
    const PlaceholderShapeSpec spec{std::string(placeholder_type), std::string(placeholder_orient),
                                    as_text(placeholder_size), as_text(placeholder_idx)};
    // The spec is checked before the package is opened, so invalid input fails without reading any
    // file.
    if (auto checked = check_placeholder_spec(spec); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto added = add_placeholders(*editor, slide_index, {spec}, false);
    if (!added) return pass(added);
    // skip_present is false and there is exactly one spec, so the edit returns exactly one id, and
    // front() is that id.
    return PlaceholderShapeAddSummary{std::string(output), slide_index, std::move(added->slide_part),
                                      spec.placeholder_type, spec.placeholder_idx, added->value.front(),
                                      added->facts};
}

Result<PlaceholderShapeBatchAddSummary> add_slide_placeholder_shapes(std::string_view input, std::string_view output,
                                                                     std::uint64_t slide_index,
                                                                     JsonArg<std::vector<PlaceholderShapeSpec>> placeholders) {
    // An empty list is rejected instead of writing an unchanged slide.
    if (placeholders.value.empty()) return failure(Message::PlaceholderRequired);
    // Every spec is checked before any change is made, so one bad entry fails the whole batch.
    for (const PlaceholderShapeSpec& spec : placeholders.value)
        if (auto checked = check_placeholder_spec(spec); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    return batch_summary(add_placeholders(*editor, slide_index, placeholders.value, false), output, slide_index);
}

Result<PlaceholderShapeBatchAddSummary> add_slide_layout_placeholders(std::string_view input, std::string_view output,
                                                                      std::uint64_t slide_index,
                                                                      std::uint64_t layout_index) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    // The slide part is needed first because the layout target is resolved relative to it.
    auto slide_part = editor->locate_slide(SlideRef::at(slide_index));
    if (!slide_part) return pass(slide_part);
    auto layout_target = slide_layout_target_at_index(editor->reader(), layout_index);
    if (!layout_target) return pass(layout_target);
    const std::string layout_part = resolve_target(*slide_part, *layout_target);
    auto layout = editor->read_optional_part(layout_part);
    if (!layout) return pass(layout);
    // A layout part missing from the package is an error that names the resolved part.
    if (!*layout) return failure(Message::SlideLayoutPartNotFound, {layout_part});
    // skip_present is true, so only layout placeholders whose type and index the slide lacks are
    // added. The summary can hold no ids.
    return batch_summary(add_placeholders(*editor, slide_index, placeholder_specs_from_layout_xml(**layout), true),
                         output, slide_index);
}

}  // namespace velbrix
