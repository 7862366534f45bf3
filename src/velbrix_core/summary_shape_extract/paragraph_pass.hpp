#pragma once
// One pass of the tokenizer over a slide's text serving the paragraph scans of many of its
// blocks.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// Paragraph scans of many shape blocks of one text (slices of it), taken from the events of
// one pass of the tokenizer over the whole text where those are the events a scan of the
// block alone would read: the block starts and ends on event boundaries and holds no
// comment, CDATA section or instruction, and the pass meets no XML error before its end.
// Any other block is scanned alone by finish().
class ParagraphScanner;
class ParagraphPass {
public:
    explicit ParagraphPass(std::string_view text);
    ~ParagraphPass();
    ParagraphPass(const ParagraphPass&) = delete;
    ParagraphPass& operator=(const ParagraphPass&) = delete;

    // The paragraphs of `block` go into `summary` (which must stay in place until finish()).
    void request(std::string_view block, ShapeSummary& summary);
    // The texts of the paragraphs of `block`, joined with line feeds, go into `text`.
    void request_text(std::string_view block, std::string& text);
    // Every event of the text, in order, from the start (the pass may stop early).
    void on(const xml::Event& event);
    // The same, with the local name of a tag's element ("" for other events) read already.
    void on(const xml::Event& event, std::string_view local);
    // Fills every request not completed by the pass.
    void finish();

private:
    // A text request inside a shape's block, whose scan is between paragraphs where the text's
    // block starts, reads its paragraphs off that scan instead of scanning them again.
    static constexpr std::size_t no_request = static_cast<std::size_t>(-1);
    struct Request {
        std::size_t begin;
        std::size_t end;
        ShapeSummary* summary;  // or else
        std::string* text;
        std::unique_ptr<ParagraphScanner> scanner;
        bool done = false;
        std::size_t read_off = no_request;  // the shape request whose scan serves this text
        std::size_t first_paragraph = 0;    // in that scan
    };
    void begin_request(std::size_t index);
    void complete(Request& r);
    void start();
    void fill_alone(const Request& r) const;

    std::string_view text_;
    std::vector<Request> requests_;
    std::vector<std::size_t> active_;  // requests whose block the pass is in
    std::size_t next_ = 0;            // the next request to start
    bool started_ = false;
};

}  // namespace velbrix
