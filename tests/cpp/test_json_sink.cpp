// The JSON writer's value sink: the values of a record reach a sink in the order of the text, with
// the sizes the writer knows and texts as the JSON strings decode to; a tape gives them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_tape.hpp"
#include "velbrix_core/json/json_writer.hpp"
#include "velbrix_core/models/summary_records.hpp"

using namespace velbrix;

namespace {

// Writes what it receives through a second writer, noting the announced sizes and the ASCII flags.
class EchoSink final : public JsonValueSink {
public:
    JsonWriter text;
    std::vector<std::size_t> sizes;
    std::vector<std::string> strings;  // each with its flag: "a:" ASCII, "u:" not

    void begin_object(std::size_t size) override { sizes.push_back(size), text.begin_object(); }
    void end_object() override { text.end_object(); }
    void begin_array(std::size_t size) override { sizes.push_back(size), text.begin_array(); }
    void end_array() override { text.end_array(); }
    void key(std::string_view name) override { text.key(name); }
    void string(std::string_view value, bool ascii) override {
        strings.push_back((ascii ? "a:" : "u:") + std::string(value));
        text.value(value);
    }
    void boolean(bool flag) override { text.value(flag); }
    void signed_integer(std::int64_t number) override { text.value(number); }
    void unsigned_integer(std::uint64_t number) override { text.value(number); }
    void real_number(double number) override { text.value(number); }
    void null() override { text.null(); }
};

ShapeSummary sample_shape() {
    ShapeSummary shape;
    shape.id = "4";
    shape.kind = "sp";
    shape.text = "caf\xC3\xA9 \"q\"\t\x01";
    shape.paragraphs = {"a\xFF" "b", ""};
    shape.paragraph_run_bold = {{true, std::nullopt}, {}};
    shape.paragraph_run_font_size = {{-1800, 2400}};
    shape.paragraph_fields = {{ParagraphFieldSummary{1, 0, "7"}}};
    shape.transform = TransformSummary{-1, 2, 3, 4};
    shape.children = {ShapeSummary{}};
    return shape;
}

SlideSummary sample_slide() {
    SlideSummary slide;
    slide.part = "ppt/slides/slide1.xml";
    slide.texts = {"one", "two"};
    slide.shapes = {sample_shape()};
    slide.tables = {TableSummary{{{"x", "y"}}, 1, 2}};
    slide.relationships = {RelationshipSummary{"rId1", "t", "../media/\xFF.png", std::nullopt}};
    slide.has_timing = true;
    return slide;
}

}  // namespace

TEST(JsonSink, ReceivesTheValuesOfTheText) {
    const SlideSummary slide = sample_slide();
    EchoSink sink;
    JsonWriter writer(sink);
    writer.value(slide);
    EXPECT_EQ(sink.text.take(), render_json(slide));
    EXPECT_TRUE(writer.take().empty());
}

TEST(JsonSink, AnnouncesSizesAndPassesValidUtf8) {
    EchoSink sink;
    JsonWriter writer(sink);
    writer.value(sample_shape());
    // The shape's 24 members, then its first lists: paragraphs, then paragraph_runs (empty).
    ASSERT_GE(sink.sizes.size(), 3u);
    EXPECT_EQ(sink.sizes[0], 24u);
    EXPECT_EQ(sink.sizes[1], 2u);
    EXPECT_EQ(sink.sizes[2], 0u);
    const std::vector<std::string> expected_start = {
        "a:4", "a:sp", "u:caf\xC3\xA9 \"q\"\t\x01", "u:a\xEF\xBF\xBD" "b", "a:"};
    ASSERT_GE(sink.strings.size(), expected_start.size());
    EXPECT_EQ(std::vector<std::string>(sink.strings.begin(), sink.strings.begin() + 5), expected_start);
}

TEST(JsonSink, TapeGivesTheValuesAgain) {
    const SlideSummary slide = sample_slide();
    const JsonTape tape = record_json_tape(slide);
    EXPECT_EQ(render_json(tape), render_json(slide));
    EchoSink sink;
    JsonWriter writer(sink);
    writer.value(PresentationSummaryOf<JsonTape>{"deck.pptx", 1, {tape}, false});
    EXPECT_EQ(sink.text.take(), render_json(PresentationSummary{"deck.pptx", 1, {slide}, false}));
}

TEST(JsonSink, RefusesTextRenderedAlready) {
    EchoSink sink;
    JsonWriter writer(sink);
    EXPECT_THROW(writer.value(RenderedJson{"{}", true}), std::logic_error);
}
