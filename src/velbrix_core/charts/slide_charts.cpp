/*
 * Finds the charts of a slide by reading its XML once as a stream of tags, and finds the workbook
 * that a chart's c:externalData names. ChartLocator tracks at most one open graphic frame and a
 * stack of open mc:AlternateContent elements. Start tags feed open() and end tags feed close(). A
 * frame's chart is recorded only when the frame's end tag arrives, with its relationship id
 * resolved to a part. Once an alternative has yielded a chart, its later Choice or Fallback
 * siblings are passed over unread, so the same chart is not counted twice. find_slide_chart reruns
 * the whole scan and picks one chart by index.
 */
#include "velbrix_core/charts/slide_charts.hpp"

#include <algorithm>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::Event;
using xml::EventKind;

// Returns the first relationship whose id equals `id`, or nullptr. The pointer points into `rels`
// and stays valid only while that vector is unchanged.
const RelationshipSummary* relationship_of(const std::vector<RelationshipSummary>& rels, std::string_view id) {
    const auto found = std::ranges::find(rels, id, &RelationshipSummary::id);
    return found == rels.end() ? nullptr : &*found;
}

// The graphic frame being read.
struct OpenFrame {
    // Element depth of the frame's start tag. close() compares it with the depth of each end tag
    // to know when the frame has ended.
    std::size_t depth = 0;
    // Set by the first cNvPr only, to 0 when that cNvPr yields no id, so a cNvPr deeper in the
    // frame cannot overwrite it.
    std::optional<std::uint64_t> shape_id;
    std::string name;
    bool chart_data = false;  // its graphic data is a chart
    // Present only once a chart element under chart graphic data has given an id. A frame that
    // ends without it is not a chart and is dropped without error.
    std::optional<std::string> relationship_id;
};

// An open mc:AlternateContent: once a branch held a chart, the later ones are skipped.
struct OpenAlternatives {
    // Depth of the AlternateContent start tag. Its Choice and Fallback children sit at depth + 1.
    std::size_t depth;
    // Set by close() whenever a chart completes while this element is open.
    bool found = false;
};

class ChartLocator {
public:
    ChartLocator(std::string_view slide_part, const std::vector<RelationshipSummary>& rels)
        : slide_part_(slide_part), rels_(rels) {}

    Result<std::vector<SlideChart>> read(std::string_view slide_xml) {
        xml::Tokenizer tokenizer(slide_xml);
        while (true) {
            auto event = tokenizer.next();
            if (!event) return pass(event);
            if (event->kind == EventKind::Eof) return std::move(charts_);
            if (event->kind == EventKind::End) {
                // The tokenizer reports an end tag after leaving the element, so the element's own
                // depth is one more than the current depth.
                if (auto ended = close(tokenizer.depth() + 1); !ended) return pass(ended);
                continue;
            }
            if (!event->is_tag_open()) continue;
            const bool start = event->kind == EventKind::Start;
            // A start tag has already entered its element, but a self-closing tag never does, so
            // its depth is one more. Example: a graphicFrame start seen at depth() 3 gets depth 3;
            // its end tag, seen at depth() 2, then closes depth 3.
            const std::size_t depth = start ? tokenizer.depth() : tokenizer.depth() + 1;
            // A later Choice or Fallback of an AlternateContent that has already produced a chart
            // is passed over with skip_current_element, never reaching open().
            if (skips_branch(*event, depth)) {
                if (auto skipped = skip_current_element(tokenizer); !skipped) return pass(skipped);
                continue;
            }
            open(*event, depth, start);
        }
    }

private:
    // Only a start tag can begin a skipped branch. It must be a direct child of the innermost open
    // AlternateContent, so a Choice nested deeper is not judged by an outer element's flag.
    [[nodiscard]] bool skips_branch(const Event& e, std::size_t depth) const {
        if (e.kind != EventKind::Start || alternatives_.empty()) return false;
        const std::string_view local = xml::local_name(e.name);
        return (local == "Choice" || local == "Fallback") && depth == alternatives_.back().depth + 1 &&
               alternatives_.back().found;
    }

    // Only start tags open an AlternateContent or a frame. A graphicFrame met inside an open frame
    // changes nothing, and its children still feed the open frame. Outside a frame, every element
    // other than AlternateContent is ignored.
    void open(const Event& e, std::size_t depth, bool start) {
        const std::string_view local = xml::local_name(e.name);
        if (local == "AlternateContent" && start) {
            alternatives_.push_back({depth});
        } else if (local == "graphicFrame" && start && !frame_) {
            frame_.emplace();
            frame_->depth = depth;
        } else if (!frame_) {
            return;
        } else if (local == "cNvPr" && !frame_->shape_id) {
            frame_->shape_id = extract_shape_id_from_event(e).value_or(0);
            frame_->name = xml::decoded_value(xml::attribute(e, "name"));
        } else if (local == "graphicData") {
            frame_->chart_data = xml::decoded_value(xml::attribute(e, "uri")) == chart_graphic_uri;
        } else if (local == "chart" && frame_->chart_data && !frame_->relationship_id) {
            if (const auto id = xml::attribute(e, "id", xml::NameMatch::Prefixed))
                frame_->relationship_id = xml::decoded_value(id);
        }
    }

    // Pops the innermost AlternateContent when it ends, and finishes the frame when its depth
    // matches. A chart's index is the number of charts found before it. Its target is resolved
    // against the slide part.
    Result<void> close(std::size_t depth) {
        if (!alternatives_.empty() && depth == alternatives_.back().depth) alternatives_.pop_back();
        if (!frame_ || depth != frame_->depth) return {};
        OpenFrame frame = std::move(*frame_);
        frame_.reset();
        if (!frame.relationship_id) return {};
        const RelationshipSummary* rel = relationship_of(rels_, *frame.relationship_id);
        // A chart id with no slide relationship fails the whole scan, not just this frame.
        if (!rel) return failure(Message::ChartRelationshipNotFound, {*frame.relationship_id, slide_part_});
        charts_.push_back(SlideChart{charts_.size(), frame.shape_id.value_or(0), std::move(frame.name),
                                     std::move(*frame.relationship_id), resolve_target(slide_part_, rel->target)});
        // Every open AlternateContent is marked, not only the innermost, so each enclosing one
        // also skips its later branches.
        for (OpenAlternatives& open : alternatives_) open.found = true;
        return {};
    }

    // These are views of the caller's part name and relationships. Both must outlive the locator,
    // which find_slide_charts creates and discards within a single call.
    std::string_view slide_part_;
    const std::vector<RelationshipSummary>& rels_;
    std::optional<OpenFrame> frame_;
    std::vector<OpenAlternatives> alternatives_;
    std::vector<SlideChart> charts_;
};

}  // namespace

Result<std::vector<SlideChart>> find_slide_charts(std::string_view slide_part, std::string_view slide_xml,
                                                  const std::vector<RelationshipSummary>& slide_rels) {
    return ChartLocator(slide_part, slide_rels).read(slide_xml);
}

// Scans every chart on the slide, then picks one. An index at or past the count fails; for
// example, index 2 fails on a slide with two charts.
Result<SlideChart> find_slide_chart(std::string_view slide_part, std::string_view slide_xml,
                                    const std::vector<RelationshipSummary>& slide_rels, std::uint64_t chart_index) {
    auto charts = find_slide_charts(slide_part, slide_xml, slide_rels);
    if (!charts) return pass(charts);
    if (chart_index >= charts->size()) return failure(Message::ChartIndexNotFound, {dec(chart_index)});
    return std::move((*charts)[chart_index]);
}

// With no c:externalData id, or no relationship of that id, both part and relationship_id stay
// empty. An external target is kept exactly as stored; an internal one is resolved against the
// chart part.
ChartWorkbook find_chart_workbook(std::string_view chart_part, const ChartModel& model,
                                  const std::vector<RelationshipSummary>& chart_rels) {
    ChartWorkbook workbook;
    if (!model.external_data_id) return workbook;
    const RelationshipSummary* rel = relationship_of(chart_rels, *model.external_data_id);
    if (!rel) return workbook;
    workbook.relationship_id = rel->id;
    workbook.external = is_external_relationship(*rel);
    workbook.part = workbook.external ? rel->target : resolve_target(chart_part, rel->target);
    return workbook;
}

}  // namespace velbrix
