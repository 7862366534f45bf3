#include "velbrix_core/package_mutation_media/picture_replacement.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_media/media_files.hpp"
#include "velbrix_core/package_mutation_media/media_parts.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// A selected relationship: its slide and the part it leads to.
struct SelectedLink {
    std::string slide_part;
    std::string part;
};

// How many relationships of the whole package (External ones aside) lead to each part.
Result<std::map<std::string, std::size_t, std::less<>>> count_references(const SlideEditor& editor,
                                                                         const std::vector<std::string>& parts) {
    std::map<std::string, std::size_t, std::less<>> counts;
    for (const std::string& part : parts) counts[part] = 0;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const auto source = relationship_source_part(reader.entry_name(i));
        if (!source) continue;
        auto rels = editor.relationships(*source);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            if (is_external_relationship(rel)) continue;
            const std::string target = resolve_target(*source, rel.target);
            for (auto& [part, count] : counts)
                if (same_part_name(part, target)) ++count;
        }
    }
    return counts;
}

// The image relationships `id` of the slides that lead to a part of the package.
Result<std::vector<SelectedLink>> select_image_links(const SlideEditor& editor, const std::vector<std::string>& slides,
                                                     std::string_view id) {
    std::vector<SelectedLink> links;
    for (const std::string& slide : slides) {
        auto rels = editor.relationships(slide);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            if (rel.id != id || !is_image_link(rel)) continue;
            std::string part = resolve_target(slide, rel.target);
            if (editor.has_part(part)) links.push_back({slide, std::move(part)});
        }
    }
    return links;
}

// A part that may take picture bytes: one under ppt/media/, or one the package types as an
// image. An image relationship that leads anywhere else (a slide, say) is a broken one, and
// picture bytes written there would break the package.
Result<void> check_picture_part(SlideEditor& editor, const SelectedLink& link, std::string_view id) {
    if (starts_with_nocase(link.part, "ppt/media/")) return {};
    auto type = editor.content_type(link.part);
    if (!type) return pass(type);
    if (*type && starts_with_nocase(**type, "image/")) return {};
    return failure(Message::ImageTargetNotMedia, {id, link.slide_part, link.part});
}

struct ReplacementTarget {
    std::string part;
    bool shown_elsewhere = false;  // by relationships that were not selected
};

// The parts the links lead to, once each, in the package's entry order.
Result<std::vector<ReplacementTarget>> replacement_targets(SlideEditor& editor, const std::vector<SelectedLink>& links,
                                                          std::string_view id) {
    std::map<std::string, std::size_t, std::less<>> selected;  // part -> links leading there
    for (const SelectedLink& link : links) {
        if (auto checked = check_picture_part(editor, link, id); !checked) return pass(checked);
        ++selected[link.part];
    }
    std::vector<std::string> parts;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (selected.contains(reader.entry_name(i))) parts.push_back(reader.entry_name(i));
    auto references = count_references(editor, parts);
    if (!references) return pass(references);
    std::vector<ReplacementTarget> targets;
    for (std::string& part : parts) {
        const bool elsewhere = references->at(part) > selected.at(part);
        targets.push_back({std::move(part), elsewhere});
    }
    return targets;
}

// The relationship part with relationship `id` pointing at `target` (escaped here).
Result<std::string> retarget_relationship(std::string_view rels_xml, std::string_view id, std::string_view target) {
    xml::Tokenizer tokenizer(rels_xml);
    std::string out;
    out.reserve(rels_xml.size() + target.size());
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return out;
        if (e.is_tag_open() && xml::local_name(e.name) == "Relationship" && relationship_id(e) == id)
            out += rewrite_event_attributes(e, {{"Target", std::string(target)}});
        else
            out += e.raw;
    }
}

struct FreshPicture {
    std::string part;
    std::string extension;
    std::string content_type;
};

// A new part for the picture that replaces `part` on the selected slides, and their image
// relationships `id` pointing at it. The part is named and typed after the picture's format
// (as its extension names it); a file of no known picture format keeps the old part's.
Result<FreshPicture> move_links_to_fresh_part(SlideEditor& editor, const std::vector<SelectedLink>& links,
                                              std::string_view part, std::string_view id,
                                              std::string_view image_path) {
    FreshPicture fresh;
    if (auto format = image_format(image_path)) {
        fresh.extension = format->extension;
        fresh.content_type = format->content_type;
    } else {
        auto type = editor.content_type(part);
        if (!type) return pass(type);
        const auto dot = file_name_of(part).find_last_of('.');
        fresh.extension = dot == std::string_view::npos ? "bin" : file_name_of(part).substr(dot + 1);
        fresh.content_type = type->value_or("application/octet-stream");
    }
    const auto slash = part.find_last_of('/');
    fresh.part = editor.reserve_part_name(fill("{}image.{}", {part.substr(0, slash + 1), fresh.extension}));
    for (const SelectedLink& link : links) {
        if (link.part != part) continue;
        const std::string rels_part = relationship_part_name(link.slide_part);
        auto rels = editor.read_part(rels_part);
        if (!rels) return pass(rels);
        auto moved = retarget_relationship(*rels, id, make_relative_target(link.slide_part, fresh.part));
        if (!moved) return pass(moved);
        editor.put_part(rels_part, std::move(*moved));
    }
    return fresh;
}

// The file's bytes behind the image relationships `id` of the slides; the parts written. Each
// target takes the bytes in place or, when other references keep showing it, hands the
// selected relationships over to a new part with the bytes.
Result<std::vector<std::string>> replace_pictures(SlideEditor& editor, const std::vector<std::string>& slides,
                                                  std::string_view id, std::string_view image_path,
                                                  std::string bytes) {
    auto links = select_image_links(editor, slides, id);
    if (!links) return pass(links);
    auto targets = replacement_targets(editor, *links, id);
    if (!targets) return pass(targets);
    std::vector<std::string> in_place;
    std::vector<FreshPicture> fresh;
    for (const ReplacementTarget& target : *targets) {
        if (!target.shown_elsewhere) {
            in_place.push_back(target.part);
            continue;
        }
        auto moved = move_links_to_fresh_part(editor, *links, target.part, id, image_path);
        if (!moved) return pass(moved);
        fresh.push_back(std::move(*moved));
    }
    // The bytes are copied only for a second target, and moved into the last one.
    std::vector<std::string> replaced;
    const std::size_t writes = in_place.size() + fresh.size();
    std::size_t written = 0;
    const auto take_bytes = [&] { return ++written == writes ? std::move(bytes) : std::string(bytes); };
    for (std::string& part : in_place) {
        editor.put_part(part, take_bytes());
        replaced.push_back(std::move(part));
    }
    for (FreshPicture& picture : fresh) {
        if (auto added = add_media_part(editor, picture.part, std::move(picture.extension), take_bytes(),
                                        picture.content_type);
            !added)
            return pass(added);
        replaced.push_back(std::move(picture.part));
    }
    return replaced;
}

}  // namespace

Result<ImageReplacementSummary> replace_slide_image_inner(std::string_view input, std::string_view output,
                                                          std::optional<std::uint64_t> slide_index,
                                                          std::string_view relationship_id,
                                                          std::string_view image_path) {
    auto opened = SlideEditor::open_reading(input, output, [&] { return read_file_bytes(image_path); });
    if (!opened) return pass(opened);
    auto done = opened->editor.edit_slides(
        slide_index, SlideEditing{SlideChange::MediaParts, [&](const auto& slides, SlideEditor& parts) {
                                      return replace_pictures(parts, slides, relationship_id, image_path,
                                                              std::move(opened->read));
                                  }});
    if (!done) return pass(done);
    ImageReplacementSummary summary{std::string(output), std::string(relationship_id), 0, {}, done->facts};
    summary.replaced_parts = std::move(done->value);
    summary.replacements = summary.replaced_parts.size();
    return summary;
}

Result<ImageReplacementSummary> replace_slide_image(std::string_view input, std::string_view output,
                                                    std::string_view relationship_id, std::string_view image_path) {
    return replace_slide_image_inner(input, output, std::nullopt, relationship_id, image_path);
}

Result<ImageReplacementSummary> replace_slide_image_at_index(std::string_view input, std::string_view output,
                                                             std::uint64_t slide_index,
                                                             std::string_view relationship_id,
                                                             std::string_view image_path) {
    return replace_slide_image_inner(input, output, slide_index, relationship_id, image_path);
}

}  // namespace velbrix
