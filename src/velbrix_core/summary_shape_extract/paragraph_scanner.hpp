#pragma once
// The paragraph scanner, a state machine fed one event at a time, so that one pass of the
// tokenizer can feed the scans of many blocks (paragraph_pass.hpp), and what it finds.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/summary_shape_extract/paragraphs.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

// A run property: the attribute (by local name) of an element of the run (by local name).
struct RunPropertySpec {
    std::string_view element;
    std::string_view attribute;
};

// The run properties of a shape summary, in the order of its fields.
inline constexpr RunPropertySpec shape_run_properties[] = {
    {"rPr", "b"}, {"rPr", "i"}, {"rPr", "u"}, {"rPr", "sz"}, {"latin", "typeface"},
};

// The run properties of a shape summary, converted paragraph by paragraph.
struct ShapeRuns {
    std::vector<std::vector<std::optional<bool>>> bold;
    std::vector<std::vector<std::optional<bool>>> italic;
    std::vector<std::vector<std::optional<bool>>> underline;
    std::vector<std::vector<std::optional<std::int64_t>>> font_size;
    RunPropertyValues font_name;
};

// One paragraph's raw values of shape_run_properties, converted onto `runs`.
void append_shape_runs(std::vector<std::vector<std::optional<std::string>>>& raw, ShapeRuns& runs);

// The local names a paragraph scan acts on, told apart once per event.
enum class ParagraphElement : std::uint8_t { Other, P, R, T, Br, Fld };

[[nodiscard]] inline ParagraphElement paragraph_element(std::string_view local) {
    struct Name {
        std::string_view local;
        ParagraphElement element;
    };
    static constexpr Name names[] = {{"p", ParagraphElement::P},
                                     {"r", ParagraphElement::R},
                                     {"t", ParagraphElement::T},
                                     {"br", ParagraphElement::Br},
                                     {"fld", ParagraphElement::Fld}};
    if (local.size() > 3) return ParagraphElement::Other;
    for (const Name& name : names)
        if (local == name.local) return name.element;
    return ParagraphElement::Other;
}

struct ParagraphScan {
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::vector<std::uint64_t>> line_breaks;
    std::vector<std::vector<ParagraphFieldSummary>> fields;
    std::vector<RunPropertyValues> properties;  // one per requested run property
    ShapeRuns shape_runs;                       // instead, for a shape summary
};

// All paragraph facts of a block in one pass over its events: per paragraph ("p") its
// text, its runs ("r"), its line breaks ("br") and fields ("fld"), and the requested run
// properties. Text counts only inside a "t".
class ParagraphScanner {
public:
    // At most 32 properties (one bit each while an element is read). For a shape summary the
    // specs are shape_run_properties, and their values are converted onto shape_runs.
    explicit ParagraphScanner(std::span<const RunPropertySpec> specs)
        : specs_(specs.first(std::min<std::size_t>(specs.size(), 32))),
          shape_runs_(specs_.data() == std::data(shape_run_properties)),
          paragraph_values_(specs_.size()),
          run_values_(specs_.size()) {
        if (!shape_runs_) result_.properties.resize(specs_.size());
    }

    void on(const xml::Event& e) {
        const std::string_view local = e.is_tag_open() || e.kind == xml::EventKind::End ? xml::local_name(e.name) : "";
        on(e, local, paragraph_element(local));
    }

    // The same, with the tag's local name and what it is to a paragraph scan told apart already.
    void on(const xml::Event& e, std::string_view local, ParagraphElement element) {
        switch (e.kind) {
            case xml::EventKind::Start: on_open(e, local, element, false); break;
            case xml::EventKind::Empty: on_open(e, local, element, true); break;
            case xml::EventKind::End: on_close(element); break;
            case xml::EventKind::Text:
            case xml::EventKind::CData:
                if (in_paragraph_ && in_text_) append_text(normalized_text(e, scratch_));
                break;
            case xml::EventKind::Reference:
                if (auto text = xml_reference_content(e)) append_text(*text);
                break;
            default: break;
        }
    }

    [[nodiscard]] ParagraphScan take() { return std::move(result_); }

    // Whether the scan is outside every paragraph: the state it starts in.
    [[nodiscard]] bool between_paragraphs() const { return !in_paragraph_; }
    [[nodiscard]] const std::vector<std::string>& paragraph_texts() const { return result_.texts; }

private:
    void on_open(const xml::Event& e, std::string_view local, ParagraphElement element, bool empty) {
        if (element == ParagraphElement::P) {
            begin_paragraph();
            if (empty) end_paragraph();
            return;
        }
        if (!in_paragraph_) return;
        if (element == ParagraphElement::R) {
            ++run_count_;
            begin_run();
            if (empty) end_run();
        } else if (element == ParagraphElement::Br) {
            text_ += '\v';
            line_breaks_.push_back(run_count_);
            ++break_count_;
        } else if (element == ParagraphElement::Fld) {
            field_text_.clear();
            in_field_ = true;
            if (empty) end_field();
        } else if (element == ParagraphElement::T) {
            in_text_ = !empty;
        }
        if (in_run_) read_run_properties(e, local);
    }

    // Sets each requested property whose element this is, in one walk over its attributes:
    // the raw value of the first attribute with the property's local name ("" when it is not
    // valid UTF-8), or nothing.
    void read_run_properties(const xml::Event& e, std::string_view local) {
        std::uint32_t wanted = 0;  // bit i: property i is read from this element
        for (std::size_t i = 0; i < specs_.size(); ++i) {
            if (local != specs_[i].element) continue;
            wanted |= 1u << i;
            run_values_[i].reset();
        }
        xml::AttributeReader reader(e);
        while (wanted != 0) {
            const auto attribute = reader.next();
            if (!attribute) break;
            const std::string_view name = xml::local_name(attribute->name);
            for (std::size_t i = 0; i < specs_.size(); ++i) {
                if (!(wanted & (1u << i)) || name != specs_[i].attribute) continue;
                wanted &= ~(1u << i);
                run_values_[i] = is_valid_utf8(attribute->raw_value) ? std::string(attribute->raw_value) : std::string{};
            }
        }
    }

    void on_close(ParagraphElement element) {
        if (element == ParagraphElement::P && in_paragraph_) end_paragraph();
        else if (element == ParagraphElement::R && in_run_) end_run();
        else if (element == ParagraphElement::Fld && in_field_) end_field();
        else if (element == ParagraphElement::T) in_text_ = false;
    }

    void append_text(std::string_view text) {
        if (!in_paragraph_ || !in_text_) return;
        text_ += text;
        if (in_run_) run_text_ += text;
        if (in_field_) field_text_ += text;
    }

    void begin_paragraph() {
        in_paragraph_ = true;
        in_run_ = in_field_ = in_text_ = false;
        text_.clear();
        runs_.clear();
        line_breaks_.clear();
        fields_.clear();
        for (auto& values : paragraph_values_) values.clear();
        run_count_ = break_count_ = 0;
    }

    void end_paragraph() {
        in_paragraph_ = in_run_ = in_field_ = in_text_ = false;
        result_.texts.push_back(std::move(text_));
        result_.runs.push_back(std::move(runs_));
        result_.line_breaks.push_back(std::move(line_breaks_));
        result_.fields.push_back(std::move(fields_));
        if (shape_runs_) {
            append_shape_runs(paragraph_values_, result_.shape_runs);
        } else {
            for (std::size_t i = 0; i < specs_.size(); ++i) result_.properties[i].push_back(std::move(paragraph_values_[i]));
        }
        text_.clear();
        runs_.clear();
        line_breaks_.clear();
        fields_.clear();
        for (auto& values : paragraph_values_) values.clear();
    }

    void begin_run() {
        in_run_ = true;
        run_text_.clear();
        for (auto& value : run_values_) value.reset();
    }

    // An empty-element run is an empty run with no properties, so the run lists stay parallel.
    void end_run() {
        in_run_ = false;
        runs_.push_back(std::move(run_text_));
        run_text_.clear();
        for (std::size_t i = 0; i < specs_.size(); ++i) paragraph_values_[i].push_back(std::move(run_values_[i]));
    }

    void end_field() {
        in_field_ = false;
        fields_.push_back({run_count_, break_count_, std::move(field_text_)});
        field_text_.clear();
    }

    std::span<const RunPropertySpec> specs_;
    bool shape_runs_;
    ParagraphScan result_;

    bool in_paragraph_ = false;
    bool in_run_ = false;
    bool in_field_ = false;
    bool in_text_ = false;
    std::uint64_t run_count_ = 0;
    std::uint64_t break_count_ = 0;
    std::string text_;
    std::string run_text_;
    std::string field_text_;
    std::string scratch_;  // text with normalised line ends
    std::vector<std::string> runs_;
    std::vector<std::uint64_t> line_breaks_;
    std::vector<ParagraphFieldSummary> fields_;
    std::vector<std::vector<std::optional<std::string>>> paragraph_values_;
    std::vector<std::optional<std::string>> run_values_;
};

// A shape scan's paragraphs and runs, put into the shape's summary.
void apply_paragraphs(ParagraphScan scan, ShapeSummary& s);

}  // namespace velbrix
