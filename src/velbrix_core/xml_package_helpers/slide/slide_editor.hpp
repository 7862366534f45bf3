#pragma once
// The one path of every editing operation: open the input, locate a slide, read parts as
// they stand (pending changes included), replace, add and remove parts, add relationships,
// and commit the whole output in one pass under a copy policy.
//
// An edit of slides says what it changes and what it does; the editor locates the slides,
// writes the edited slide back and commits under the copy policy that follows from the change:
//
//     auto editor = SlideEditor::open(input, output);        // output directories, input
//     auto done = editor->edit_slide(SlideRef::at(index), SlideEditing{SlideChange::NewShapes,
//         [&](OpenSlide& slide, SlideEditor& parts) -> Result<std::uint64_t> {
//             slide.xml = ...;                                  // the slide as it is to be written
//             auto id = parts.add_relationship(slide.part, image_type, "../media/image3.png");
//             parts.add_part("ppt/media/image3.png", bytes, "image/png");
//             return shape_id;
//         }});                                                  // part, value and package facts
//
// The content types follow the parts at commit: a new part whose content type no Default
// or Override already gives gets an Override, and a removed part takes its Override with
// it. So every operation, whatever the producer of the package, writes a consistent one.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/parallel/read_ahead.hpp"
#include "velbrix_core/xml_package_helpers/package/content_types.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_order.hpp"

namespace velbrix {

inline constexpr std::string_view presentation_rels_part = "ppt/_rels/presentation.xml.rels";
inline constexpr std::string_view relationships_content_type =
    "application/vnd.openxmlformats-package.relationships+xml";

class SlideEditor;

// A slide addressed by its position in the slide order or by its part name.
struct SlideRef {
    std::optional<std::uint64_t> index;
    std::string_view part;

    [[nodiscard]] static SlideRef at(std::uint64_t slide_index) { return {slide_index, {}}; }
    [[nodiscard]] static SlideRef named(std::string_view slide_part) { return {std::nullopt, slide_part}; }
};

// A located slide and its XML as read; an edit leaves in `xml` the slide to be written.
struct OpenSlide {
    std::string part;
    std::string xml;
};

// What an edit changes; the output's copy policy follows from it (one row each in the editor).
enum class SlideChange : std::uint8_t {
    NewShapes,     // shapes spliced into one slide's tree, no other part touched
    MediaParts,    // media parts and their relationships added or given new bytes
    SlideContent,  // the content of slides rewritten in place: text, table cells, placeholders
};

// An edit: what it changes, and `apply`, which does it. For edit_slide, `apply(OpenSlide&,
// SlideEditor&)` edits the slide's XML in place; for edit_slides, `apply(const
// std::vector<std::string>& slides, SlideEditor&)` works on the located slides' parts. Either
// may read, reserve, add and remove parts through the editor, and returns a Result<T>.
template <class Apply>
struct SlideEditing {
    SlideChange change;
    Apply apply;
};

// The T of the Result<T> that an edit's `apply` (or an opening's `read`) returns.
template <class Apply>
using SlideEditValue = typename std::invoke_result_t<Apply&, OpenSlide&, SlideEditor&>::value_type;
template <class Apply>
using SlidesEditValue =
    typename std::invoke_result_t<Apply&, const std::vector<std::string>&, SlideEditor&>::value_type;
template <class Read>
using ReadValue = typename std::invoke_result_t<Read&>::value_type;

// What an edit returned, the edited slide's part (edit_slide only) and the written package's facts.
template <class T>
struct EditDone {
    std::string slide_part;
    T value;
    PackageFacts facts;
};

template <class T>
struct EditorReading;

// The slide's part name among `slides` (the slide order): "slide index {} was not found" /
// "slide part {} was not found".
[[nodiscard]] Result<std::string> locate_slide_in(const std::vector<std::string>& slides, SlideRef ref);

// The same over a package's slide order, for readers that edit nothing.
[[nodiscard]] Result<std::string> locate_slide(const PackageReader& reader, SlideRef ref);

class SlideEditor {
public:
    // Creates the output's parent directories, then opens the input.
    [[nodiscard]] static Result<SlideEditor> open(std::string_view input, std::string_view output);
    // As open, with what the edit reads from outside the package (`read` -> Result<T>: its
    // files) read while the input is opened. A failed read is reported first, before the
    // output's directories are made.
    template <class Read>
    [[nodiscard]] static auto open_reading(std::string_view input, std::string_view output, Read read)
        -> Result<EditorReading<ReadValue<Read>>>;

    [[nodiscard]] const PackageReader& reader() const { return reader_; }
    [[nodiscard]] const std::string& output() const { return output_; }

    // The slide parts in presentation order (read on first use).
    [[nodiscard]] Result<std::vector<std::string>> slides();
    // The slide's part name: "slide index {} was not found" / "slide part {} was not found".
    [[nodiscard]] Result<std::string> locate_slide(SlideRef ref);
    // The slide at `slide_index`, else every slide part of the package in entry order.
    [[nodiscard]] Result<std::vector<std::string>> locate_slides(std::optional<std::uint64_t> slide_index);
    // The located slide with its XML.
    [[nodiscard]] Result<OpenSlide> open_slide(SlideRef ref);

    // Edits the located slide (see SlideEditing), writes it back and commits.
    template <class Apply>
    [[nodiscard]] auto edit_slide(SlideRef ref, SlideEditing<Apply> edit)
        -> Result<EditDone<SlideEditValue<Apply>>>;
    // Edits the slides locate_slides gives (see SlideEditing) and commits.
    template <class Apply>
    [[nodiscard]] auto edit_slides(std::optional<std::uint64_t> slide_index, SlideEditing<Apply> edit)
        -> Result<EditDone<SlidesEditValue<Apply>>>;

    // Whether the output will hold the part (exact name), pending changes included.
    [[nodiscard]] bool has_part(std::string_view name) const;
    // The part's bytes as they stand; the Zip "not found" error when there is none.
    [[nodiscard]] Result<std::string> read_part(std::string_view name) const;
    // The part's bytes as they stand, or nothing when there is no such part.
    [[nodiscard]] Result<std::optional<std::string>> read_optional_part(std::string_view name) const;
    // The relationships of a part as they stand (none without a relationship part).
    [[nodiscard]] Result<std::vector<RelationshipSummary>> relationships(std::string_view source_part) const;
    // The content type the package gives the part (Override, else Default of its extension).
    [[nodiscard]] Result<std::optional<std::string>> content_type(std::string_view part_name);

    // Replaces an existing part, or adds a relationship part or a part whose content type
    // the package already gives.
    void put_part(std::string name, std::string bytes);
    // Replaces an existing part with content made while the output is written (see
    // WriteRequest::made). Until then the part reads as the input has it.
    void make_part(std::string name, ContentMaker make);
    // Adds a new part with the content type it must have.
    void add_part(std::string name, std::string bytes, std::string_view content_type);
    // Drops a part, its relationship part and its content-type Override.
    void remove_part(std::string_view name);

    // A relationship from `source_part` to `target` (relative, as stored) with the next free
    // id, the relationship part created when missing; returns the id.
    [[nodiscard]] Result<std::string> add_relationship(std::string_view source_part, std::string_view type,
                                                       std::string_view target);

    // The first name numbered like `template_part` (ppt/media/image{n}.png) that is free in
    // any letter case, with its relationship part free as well; reserved for this operation.
    [[nodiscard]] std::string reserve_part_name(std::string_view template_part);
    // Reserves exactly `name` when it and its relationship part are free in any letter case.
    [[nodiscard]] bool reserve_name(std::string_view name);

    // Makes sure a Default gives `extension` a content type (added when missing).
    [[nodiscard]] Result<void> ensure_default(std::string_view extension, std::string_view content_type);

    // Writes the output: every pending change, the content types in step, every other entry
    // under `policy`. Returns the facts counted while writing.
    [[nodiscard]] Result<PackageFacts> commit(CopyPolicy policy);

private:
    SlideEditor(PackageReader reader, std::string output);

    // Commits under the copy policy of the change.
    [[nodiscard]] Result<PackageFacts> commit_change(SlideChange change);

    [[nodiscard]] Result<std::string*> content_types_text();
    [[nodiscard]] bool is_name_taken(std::string_view name) const;
    [[nodiscard]] Result<void> sync_content_types();

    PackageReader reader_;
    std::string output_;
    PartNameSet names_;  // every name the output will or may hold, reservations included
    std::optional<std::vector<std::string>> slides_;
    std::map<std::string, std::string, std::less<>> changed_;  // replaced or added parts
    std::map<std::string, ContentMaker, std::less<>> made_;     // replaced while writing
    std::vector<std::string> added_;                             // new names, in order
    std::map<std::string, std::string, std::less<>> wanted_types_;  // new part -> content type
    PartNameSet removed_;
    std::optional<std::string> content_types_;
    bool types_changed_ = false;
};

// An editor, and what was read beside the opening of its input.
template <class T>
struct EditorReading {
    SlideEditor editor;
    T read;
};

template <class Read>
auto SlideEditor::open_reading(std::string_view input, std::string_view output, Read read)
    -> Result<EditorReading<ReadValue<Read>>> {
    ReadAhead<Result<PackageReader>> opening([input] { return PackageReader::open(input); });
    auto files = read();
    if (!files) return pass(files);
    if (auto prepared = prepare_output(output); !prepared) return pass(prepared);
    auto reader = opening.take();
    if (!reader) return pass(reader);
    return EditorReading<ReadValue<Read>>{SlideEditor(std::move(*reader), std::string(output)), std::move(*files)};
}

template <class Apply>
auto SlideEditor::edit_slide(SlideRef ref, SlideEditing<Apply> edit)
    -> Result<EditDone<SlideEditValue<Apply>>> {
    auto slide = open_slide(ref);
    if (!slide) return pass(slide);
    auto value = edit.apply(*slide, *this);
    if (!value) return pass(value);
    put_part(slide->part, std::move(slide->xml));
    auto facts = commit_change(edit.change);
    if (!facts) return pass(facts);
    return EditDone<SlideEditValue<Apply>>{std::move(slide->part), std::move(*value), *facts};
}

template <class Apply>
auto SlideEditor::edit_slides(std::optional<std::uint64_t> slide_index, SlideEditing<Apply> edit)
    -> Result<EditDone<SlidesEditValue<Apply>>> {
    auto slides = locate_slides(slide_index);
    if (!slides) return pass(slides);
    auto value = edit.apply(std::as_const(*slides), *this);
    if (!value) return pass(value);
    auto facts = commit_change(edit.change);
    if (!facts) return pass(facts);
    return EditDone<SlidesEditValue<Apply>>{{}, std::move(*value), *facts};
}

}  // namespace velbrix
