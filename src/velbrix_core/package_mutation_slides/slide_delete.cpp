/*
 * Deletes slides from a presentation package and removes every part that only the deleted slides
 * reach. delete_slides checks the target list and opens the package. resolve_deletion then checks
 * that every target is a slide and that at least one slide survives, and maps the targets and any
 * requested survivor order to presentation relationship ids. compute_slide_removals walks the
 * relationship graph to find the parts to drop. drop_dangling_links removes links from surviving
 * parts into those parts, collecting the presentation's own links for rewrite_presentation_frame,
 * which rebuilds the slide-id list, the sections and the presentation relationships. The removed
 * parts are deleted last, and everything is written in one commit.
 */
#include "velbrix_core/package_mutation_slides/slide_delete.hpp"

#include <algorithm>

#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Whether a prefixed, non-namespace attribute of the tag holds one of `ids`.
bool refers_to_any(const xml::Event& tag, const RelationshipIdSet& ids) {
    xml::AttributeReader attributes(tag);
    while (auto attribute = attributes.next()) {
        const std::string_view prefix = xml::element_prefix(attribute->name);
        // Unprefixed attributes and namespace declarations are skipped, so only attributes such as
        // r:id or r:embed are compared; a value that fails to decode, or is empty, never matches.
        if (prefix.empty() || prefix == "xmlns") continue;
        const auto value = xml::decode_references(attribute->raw_value);
        if (value && !value->empty() && ids.contains(*value)) return true;
    }
    return false;
}

template <class T>
std::vector<T> sorted(std::vector<T> items) {
    // Takes the vector by value, so the caller's copy is sorted and returned while the argument
    // stays as it was.
    std::ranges::sort(items);
    return items;
}

// The relationship ids of the slides: resolved slide part -> id, the later one winning.
std::map<std::string, std::string, std::less<>> slide_relationship_map(std::string_view presentation_rels) {
    std::map<std::string, std::string, std::less<>> map;
    for (const RelationshipSummary& rel : parse_relationships(presentation_rels)) {
        // ends_with("/slide") excludes slideLayout and slideMaster types. Keys are resolved part
        // names, so they compare directly with slide part names, and when two relationships reach
        // the same slide, the later id overwrites the earlier one.
        if (rel.relationship_type.ends_with("/slide")) map[resolve_target(presentation_part, rel.target)] = rel.id;
    }
    return map;
}

Result<void> check_targets(const std::vector<std::string>& targets) {
    // An empty list fails before the package is opened, and the first repeated target fails with
    // its name.
    if (targets.empty()) return failure(Message::DeletionTargetsRequired);
    PartSet seen;
    for (const std::string& target : targets) {
        if (!seen.insert(target).second)
            return failure(Message::DeletionTargetRepeated, {target});
    }
    return {};
}

Result<void> check_targets_are_slides(const std::vector<std::string>& targets, const std::vector<std::string>& slides) {
    for (const std::string& target : targets) {
        // Each target must be one of the listed slide parts; a layout or any other part name is
        // refused.
        if (std::ranges::find(slides, target) == slides.end())
            return failure(Message::DeletionTargetNotFound, {target});
    }
    // Targets are already known to be distinct and each one was found, so equal counts mean every
    // slide would go; this is refused so the deck keeps at least one slide.
    if (targets.size() == slides.size())
        return failure(Message::DeletionOfEverySlide);
    return {};
}

// The relationship ids of the ordered survivors, in their order.
Result<std::vector<std::string>> ordered_survivor_ids(const std::vector<std::string>& ordered,
                                                      const std::vector<std::string>& survivors,
                                                      const PartSet& targets,
                                                      const std::map<std::string, std::string, std::less<>>& ids) {
    // The order must name exactly as many parts as survive; with 5 slides and 2 targets it needs 3
    // entries. Each entry must then not be a target, appear once, and have a slide relationship.
    if (ordered.size() != survivors.size())
        return failure(Message::SurvivorCountMismatch, {dec(ordered.size()), dec(survivors.size())});
    std::vector<std::string> out;
    PartSet seen;
    for (const std::string& part : ordered) {
        if (targets.contains(part))
            return failure(Message::SurvivorDeleted, {part});
        if (!seen.insert(part).second)
            return failure(Message::SurvivorRepeated, {part});
        const auto id = ids.find(part);
        if (id == ids.end())
            return failure(Message::SurvivorNotFound, {part});
        // The ids are collected in the requested order, which is the order the slide-id list is
        // rebuilt in.
        out.push_back(id->second);
    }
    return out;
}

// The relationships of one part that lead to a removed part: they would dangle.
RelationshipIdSet dangling_ids(const RelationshipSource& source, const PartSet& removed) {
    RelationshipIdSet ids;
    for (const RelationshipLink& link : source.links) {
        // External links are never collected; only internal links whose resolved part is being
        // removed would dangle.
        if (!link.external && removed.contains(link.part)) ids.insert(link.id);
    }
    return ids;
}

// A surviving part keeps no relationship to a removed part, and no element that used one.
Result<void> drop_dangling_relationships(SlideEditor& editor, const RelationshipSource& source,
                                         const RelationshipIdSet& ids) {
    auto rels = editor.read_part(source.rels_part);
    if (!rels) return pass(rels);
    auto kept = remove_relationships_by_id(*rels, ids);
    if (!kept) return pass(kept);
    // The relationship part is rewritten even when the source part is not XML, so no dangling
    // relationship is left in either case.
    editor.put_part(source.rels_part, std::move(kept->bytes));
    // Only XML sources are scanned for elements that use the dropped ids. A source part that is
    // absent is left alone, and one in which nothing matched is not rewritten.
    if (!source.source.ends_with(".xml")) return {};
    auto part = editor.read_optional_part(source.source);
    if (!part) return pass(part);
    if (!*part) return {};
    auto cleaned = drop_relationship_references(**part, ids);
    if (!cleaned) return pass(cleaned);
    if (cleaned->removed > 0) editor.put_part(source.source, std::move(cleaned->bytes));
    return {};
}

// The numeric ids (the "id" attribute) of the slide-id elements whose relationship is one
// of `relationship_ids`.
std::set<std::string, std::less<>> slide_ids_of(std::string_view presentation_xml,
                                                const RelationshipIdSet& relationship_ids) {
    std::set<std::string, std::less<>> ids;
    xml::Tokenizer tokenizer(presentation_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) break;
        // The prefixed id (r:id) selects the elements of the deleted slides, and the unprefixed
        // numeric id is what is collected. A tokenizer error ends the scan with the ids found so
        // far.
        if (!event->is_tag_open() || xml::local_name(event->name) != "sldId") continue;
        const auto relationship = xml::attribute(*event, "id", xml::NameMatch::Prefixed);
        if (!relationship || !relationship_ids.contains(xml::decoded_value(relationship))) continue;
        if (std::string id = xml::decoded_value(xml::attribute(*event, "id", xml::NameMatch::Local)); !id.empty()) ids.insert(std::move(id));
    }
    return ids;
}

}  // namespace

SlideRemovals compute_slide_removals(const std::vector<std::string>& entries, const RelationshipGraph& graph,
                                     const std::vector<std::string>& targets, const std::vector<std::string>& survivors) {
    const PartSet target_set(targets.begin(), targets.end());
    // The deleted slides themselves are in this set, so they are removed unless something kept
    // also reaches them.
    const PartSet from_deleted = reachable_parts(graph, {targets.begin(), targets.end()});
    // The empty name is the package root, followed by the presentation and every surviving slide.
    std::vector<std::string_view> kept_roots{"", presentation_part};
    kept_roots.insert(kept_roots.end(), survivors.begin(), survivors.end());
    // Picks out links into a deleted slide. The presentation links to every slide, so the kept
    // walk has to be held back at these links for any target to end up removable.
    const auto enters_target = [&](const RelationshipSource&, const RelationshipLink& link) {
        return target_set.contains(link.part);
    };
    const PartSet from_kept = reachable_parts(graph, kept_roots, enters_target);

    SlideRemovals removals;
    for (const std::string& name : entries) {
        // Relationship parts and the content-types part are never listed here; the relationship
        // parts of removed parts are collected alongside them instead.
        if (name.ends_with(".rels") || name == content_types_part) continue;
        if (!from_deleted.contains(name) || from_kept.contains(name)) continue;
        removals.parts.insert(name);
        // Deleting ppt/slides/slide3.xml also drops its relationship part,
        // ppt/slides/_rels/slide3.xml.rels.
        removals.rels_parts.insert(relationship_part_name(name));
    }
    return removals;
}

Result<ElementRemoval> drop_relationship_references(std::string_view xml, const RelationshipIdSet& ids) {
    // With no ids, the XML is returned unchanged with a count of 0 and is not scanned.
    if (ids.empty()) return ElementRemoval{std::string(xml), 0};
    return remove_matching_elements(xml, [&](const xml::Event& tag) { return refers_to_any(tag, ids); },
                                    Message::XmlEndWhileSkipping);
}

Result<std::string> rewrite_presentation_xml_for_slide_deletion(const std::string_view presentation_xml,
                                                                const RelationshipIdSet& deleted_ids,
                                                                const std::optional<std::vector<std::string>>& ordered_ids) {
    auto arrange = [&](const std::vector<SlideIdElement>& elements) -> Result<std::string> {
        std::string out;
        // Without a requested order, the surviving entries keep their existing order.
        if (!ordered_ids) {
            for (const SlideIdElement& element : elements) {
                if (!deleted_ids.contains(element.relationship_id)) out += element.xml;
            }
            return out;
        }
        for (const std::string& id : *ordered_ids) {
            // For each requested id, the last non-deleted element with that id is used, searched
            // from the back so that the later duplicate wins, as in slide_relationship_map.
            // Entries that are never named are dropped, and an id with no element adds nothing.
            const auto kept = std::ranges::find_if(elements.rbegin(), elements.rend(), [&](const SlideIdElement& e) {
                return e.relationship_id == id && !deleted_ids.contains(e.relationship_id);
            });
            if (kept != elements.rend()) out += kept->xml;
        }
        return out;
    };
    auto rewritten = rewrite_slide_id_list(presentation_xml, arrange);
    if (!rewritten) return pass(rewritten);
    return std::move(rewritten->xml);
}

Result<std::string> rewrite_relationships_for_slide_deletion(std::string_view rels_bytes,
                                                             const RelationshipIdSet& deleted_ids) {
    auto kept = remove_relationships_by_id(rels_bytes, deleted_ids);
    if (!kept) return pass(kept);
    return std::move(kept->bytes);
}

namespace {

// What a deletion request means for this package: the survivors in slide order, the
// presentation relationships, the ids of the deleted slides and of the ordered survivors.
struct ResolvedDeletion {
    std::vector<std::string> survivors;
    std::string presentation_rels;
    RelationshipIdSet deleted_ids;
    std::optional<std::vector<std::string>> ordered_ids;
};

Result<ResolvedDeletion> resolve_deletion(const PackageReader& reader, const std::vector<std::string>& targets,
                                          const std::optional<std::vector<std::string>>& ordered_survivor_parts) {
    auto slides = slide_parts(reader);
    if (!slides) return pass(slides);
    if (auto checked = check_targets_are_slides(targets, *slides); !checked)
        return pass(checked);
    ResolvedDeletion resolved;
    const PartSet target_set(targets.begin(), targets.end());
    // copy_if keeps the slide order, so survivors are listed in the deck's current order.
    std::ranges::copy_if(*slides, std::back_inserter(resolved.survivors),
                         [&](const std::string& s) { return !target_set.contains(s); });
    // The presentation relationship part must exist; its original bytes are kept for the final
    // rewrite.
    auto presentation_rels = read_required_archive_bytes(reader, presentation_rels_part);
    if (!presentation_rels) return pass(presentation_rels);
    resolved.presentation_rels = std::move(*presentation_rels);
    const auto slide_ids = slide_relationship_map(resolved.presentation_rels);
    for (const std::string& target : targets) {
        const auto id = slide_ids.find(target);
        // A target slide with no relationship from the presentation is refused before any edit is
        // made.
        if (id == slide_ids.end())
            return failure(Message::SlideRelationshipNotFound, {target});
        // The set holds one id per target, because the map keeps one id per slide.
        resolved.deleted_ids.insert(id->second);
    }
    if (ordered_survivor_parts) {
        auto ids = ordered_survivor_ids(*ordered_survivor_parts, resolved.survivors, target_set, slide_ids);
        if (!ids) return pass(ids);
        resolved.ordered_ids = std::move(*ids);
    }
    return resolved;
}

// Relationships of surviving parts that would lead to a removed part are dropped with the
// elements that use them. Returns the presentation's own such ids, which its rewrite drops.
Result<RelationshipIdSet> drop_dangling_links(SlideEditor& editor, const RelationshipGraph& graph,
                                              const SlideRemovals& removals) {
    RelationshipIdSet presentation_ids;
    for (const RelationshipSource& source : graph) {
        // A source whose relationship part is itself being removed is skipped, since that part is
        // not written.
        if (removals.rels_parts.contains(source.rels_part)) continue;
        RelationshipIdSet ids = dangling_ids(source, removals.parts);
        if (ids.empty()) continue;
        // The presentation's ids are collected rather than edited here. rewrite_presentation_frame
        // rebuilds the presentation relationships from the original bytes, so an edit made here
        // would be overwritten.
        if (source.rels_part == presentation_rels_part) presentation_ids.merge(ids);
        else if (auto dropped = drop_dangling_relationships(editor, source, ids); !dropped)
            return pass(dropped);
    }
    return presentation_ids;
}

// The new presentation XML and relationships: the slide-id list, the sections and every
// reference without the removed ids.
Result<void> rewrite_presentation_frame(SlideEditor& editor, const ResolvedDeletion& resolved,
                                        const RelationshipIdSet& removed_ids) {
    auto presentation = editor.read_part(presentation_part);
    if (!presentation) return pass(presentation);
    // removed_ids holds both the deleted slides and the presentation's dangling links, so both are
    // dropped from the slide-id list.
    auto listed = rewrite_presentation_xml_for_slide_deletion(*presentation, removed_ids, resolved.ordered_ids);
    if (!listed) return pass(listed);
    auto unreferenced = drop_relationship_references(*listed, removed_ids);
    if (!unreferenced) return pass(unreferenced);
    // The numeric ids are taken from the original XML, because once the slide-id list has been
    // rewritten, the entries that tie the relationship ids to numeric ids are gone. Only the
    // deleted slides' ids are used here.
    auto unsectioned = drop_section_entries(unreferenced->bytes, slide_ids_of(*presentation, resolved.deleted_ids));
    if (!unsectioned) return pass(unsectioned);
    auto rels = rewrite_relationships_for_slide_deletion(resolved.presentation_rels, removed_ids);
    if (!rels) return pass(rels);
    // Both parts are written only after all four rewrites have succeeded, so a failure leaves the
    // editor's presentation untouched.
    editor.put_part(std::string(presentation_part), std::move(*unsectioned));
    editor.put_part(std::string(presentation_rels_part), std::move(*rels));
    return {};
}

}  // namespace

Result<std::string> drop_section_entries(std::string_view presentation_xml,
                                         const std::set<std::string, std::less<>>& slide_ids) {
    if (slide_ids.empty()) return std::string(presentation_xml);
    const auto listed = [&](const xml::Event& tag) {
        // Matches any sldId element anywhere in the document by its unprefixed id; by the time
        // this runs, the slide-id list no longer holds these ids, so the matches are section
        // entries.
        return xml::local_name(tag.name) == "sldId" && slide_ids.contains(xml::decoded_value(xml::attribute(tag, "id", xml::NameMatch::Local)));
    };
    auto kept = remove_matching_elements(presentation_xml, listed, Message::XmlEndWhileSkipping);
    if (!kept) return pass(kept);
    return std::move(kept->bytes);
}

Result<SlideDeleteSummary> delete_slides(std::string_view input, std::string_view output,
                                         const std::vector<std::string>& targets,
                                         const std::optional<std::vector<std::string>>& ordered_survivor_parts) {
    if (auto checked = check_targets(targets); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto resolved = resolve_deletion(editor->reader(), targets, ordered_survivor_parts);
    if (!resolved) return pass(resolved);

    auto graph = read_relationship_graph(editor->reader());
    if (!graph) return pass(graph);
    std::vector<std::string> entries;
    // The entries are listed in their stored order, which is the order compute_slide_removals
    // reports.
    for (std::uint64_t i = 0; i < editor->reader().entry_count(); ++i) entries.push_back(editor->reader().entry_name(i));
    const SlideRemovals removals = compute_slide_removals(entries, *graph, targets, resolved->survivors);

    auto removed_ids = drop_dangling_links(*editor, *graph, removals);
    if (!removed_ids) return pass(removed_ids);
    // The deleted slides' own relationship ids are added after the dangling ones have been
    // collected, so the rewrite drops both.
    removed_ids->insert(resolved->deleted_ids.begin(), resolved->deleted_ids.end());
    if (auto done = rewrite_presentation_frame(*editor, *resolved, *removed_ids); !done)
        return pass(done);
    // Parts are removed only after the presentation has been rewritten, because that rewrite reads
    // the presentation through the editor.
    for (const std::string& part : removals.parts) editor->remove_part(part);

    auto facts = editor->commit(CopyPolicy::ReEncodingCopyWithRemovals);
    if (!facts) return pass(facts);
    // The requested targets and the deleted relationship ids are both reported sorted, together
    // with the number of surviving slides.
    return SlideDeleteSummary{std::string(output), sorted(targets),
                              sorted(std::vector<std::string>(resolved->deleted_ids.begin(), resolved->deleted_ids.end())),
                              resolved->survivors.size(), *facts};
}

Result<SlideDeleteSummary> delete_slide(std::string_view input, std::string_view output,
                                        std::string_view target_slide_part) {
    return delete_slides(input, output, {std::string(target_slide_part)}, std::nullopt);
}

}  // namespace velbrix
