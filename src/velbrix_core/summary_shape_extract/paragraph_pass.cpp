#include "velbrix_core/summary_shape_extract/paragraph_pass.hpp"

#include <algorithm>

#include "velbrix_core/summary_shape_extract/paragraph_scanner.hpp"

namespace velbrix {

using xml::EventKind;

void ParagraphPass::request(std::string_view block, ShapeSummary& summary) {
    const auto begin = static_cast<std::size_t>(block.data() - text_.data());
    requests_.push_back(Request{begin, begin + block.size(), &summary, nullptr, {}});
}

void ParagraphPass::request_text(std::string_view block, std::string& text) {
    const auto begin = static_cast<std::size_t>(block.data() - text_.data());
    requests_.push_back(Request{begin, begin + block.size(), nullptr, &text, {}});
}

void ParagraphPass::on(const xml::Event& event) {
    on(event, event.is_tag_open() || event.kind == EventKind::End ? xml::local_name(event.name) : std::string_view());
}

void ParagraphPass::on(const xml::Event& event, std::string_view local) {
    if (!started_) start();
    const auto begin = static_cast<std::size_t>(event.raw.data() - text_.data());
    const std::size_t end = begin + event.raw.size();
    // Blocks that start within this event: scanned from here when they start with it.
    for (; next_ < requests_.size() && requests_[next_].begin < end; ++next_)
        if (requests_[next_].begin == begin) begin_request(next_);  // else scanned alone at the end
    if (active_.empty()) return;
    // Markup that a text scan may read into (comments, CDATA, instructions) leaves the
    // blocks around it to be scanned alone.
    const bool opaque = event.kind != EventKind::Start && event.kind != EventKind::End &&
                        event.kind != EventKind::Empty && event.kind != EventKind::Text &&
                        event.kind != EventKind::Reference;
    const ParagraphElement element = paragraph_element(local);
    // In order of their starts, so a scan that serves a text has read the event before it.
    for (std::size_t i = 0; i < active_.size();) {
        Request& r = requests_[active_[i]];
        if (!opaque && r.scanner) r.scanner->on(event, local, element);
        if (!opaque && r.end > end) {
            ++i;
            continue;
        }
        if (!opaque && r.end == end) complete(r);
        r.scanner.reset();
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ParagraphPass::begin_request(std::size_t index) {
    Request& r = requests_[index];
    if (r.text) {
        for (auto at = active_.rbegin(); at != active_.rend(); ++at) {
            const Request& shape = requests_[*at];
            if (!shape.summary) continue;
            if (shape.scanner->between_paragraphs()) {
                r.read_off = *at;
                r.first_paragraph = shape.scanner->paragraph_texts().size();
            }
            break;
        }
    }
    if (r.read_off == no_request)
        r.scanner = r.summary ? std::make_unique<ParagraphScanner>(shape_run_properties)
                              : std::make_unique<ParagraphScanner>(std::span<const RunPropertySpec>{});
    active_.push_back(index);
}

// A scan's results go where they were asked for; a text read off a shape's scan takes that
// scan's paragraphs since the text's block began, while that scan still runs.
void ParagraphPass::complete(Request& r) {
    if (r.scanner) {
        if (r.summary) apply_paragraphs(r.scanner->take(), *r.summary);
        else *r.text = join_lines(r.scanner->take().texts);
        r.done = true;
        return;
    }
    const ParagraphScanner* shape = requests_[r.read_off].scanner.get();
    if (!shape) return;  // that block ended first: scanned alone at the end
    const std::vector<std::string>& texts = shape->paragraph_texts();
    *r.text = join_lines(std::span(texts).subspan(r.first_paragraph));
    r.done = true;
}

void ParagraphPass::finish() {
    for (const Request& r : requests_)
        if (!r.done) fill_alone(r);
    requests_.clear();
    active_.clear();
}

void ParagraphPass::fill_alone(const Request& r) const {
    const std::string_view block = text_.substr(r.begin, r.end - r.begin);
    if (r.summary) fill_paragraphs(block, *r.summary);
    else *r.text = join_lines(extract_paragraph_texts(block));
}

void ParagraphPass::start() {
    started_ = true;
    std::sort(requests_.begin(), requests_.end(), [](const Request& a, const Request& b) { return a.begin < b.begin; });
}

ParagraphPass::ParagraphPass(std::string_view text) : text_(text) {}
ParagraphPass::~ParagraphPass() = default;

}  // namespace velbrix
