/*
 * Adds a chart to a slide in two stages. add_slide_chart checks the frame, finds the chart kind
 * and checks the data's fit, then hands two callables to add_media_from_files: one builds the
 * workbook from the data and one places the chart. add_chart reserves the chart and workbook part
 * names, relates the slide to the chart and the chart to the workbook, inserts the graphic frame
 * into the slide XML and adds both parts. The workbook's ranges are what tie each series in the
 * chart XML to cells of the workbook.
 */
#include "velbrix_core/charts/chart_add.hpp"

#include <string>
#include <utility>

#include "velbrix_core/charts/chart_builders.hpp"
#include "velbrix_core/charts/chart_sheet_layout.hpp"
#include "velbrix_core/charts/chart_xlsx.hpp"
#include "velbrix_core/package_mutation_media/media_parts.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

constexpr std::string_view chart_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
constexpr std::string_view package_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
constexpr std::string_view chart_content_type = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
constexpr std::string_view workbook_content_type =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// kind and data are references, so a request is valid only while add_slide_chart's arguments are;
// it is used only within that call.
struct ChartRequest {
    std::string_view output;
    std::uint64_t slide_index;
    GroupTarget target;
    MediaFrame frame;
    const ChartKind& kind;
    const ChartData& data;
};

// The workbook's bytes and the ranges of its cells that the series name.
struct ChartWorkbook {
    std::string bytes;
    std::vector<SeriesRanges> ranges;
};

Result<ChartWorkbook> make_workbook(const ChartData& data) {
    // One layout, starting at cell (1, 1) on the chart sheet, yields both the cells written to the
    // xlsx and the ranges the series will name, so the two agree.
    SheetLayout layout = standard_layout(data, chart_sheet_name, CellPosition{1, 1});
    auto bytes = chart_workbook_xlsx(layout.cells);
    // A failed workbook returns its error here, before any part or relationship is made.
    if (!bytes) return pass(bytes);
    return ChartWorkbook{std::move(*bytes), std::move(layout.ranges)};
}

// The chart's frame on the slide, its chart part and its workbook, each related to the one
// before; the summary but its facts.
Result<ChartAddSummary> add_chart(SlideEditor& editor, OpenSlide& slide, const ChartRequest& request,
                                  ChartWorkbook workbook) {
    ChartAddSummary summary{std::string(request.output), request.slide_index, slide.part, {}, {}, {}, 0, {}};
    // Both names are reserved first because each relationship target below is computed from them.
    summary.chart_part = editor.reserve_part_name("ppt/charts/chart.xml");
    summary.workbook_part = editor.reserve_part_name("ppt/embeddings/Microsoft_Excel_Worksheet.xlsx");
    auto chart_id =
        editor.add_relationship(slide.part, chart_relationship, make_relative_target(slide.part, summary.chart_part));
    if (!chart_id) return pass(chart_id);
    // The workbook is related from the chart part, not from the slide; this id goes into the chart
    // XML's externalData.
    auto workbook_id = editor.add_relationship(summary.chart_part, package_relationship,
                                               make_relative_target(summary.chart_part, summary.workbook_part));
    if (!workbook_id) return pass(workbook_id);
    // Stored before the builder runs, because the builder captures summary by reference and writes
    // this id into the frame.
    summary.relationship_id = std::move(*chart_id);

    const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
        return chart_frame_xml(id, summary.relationship_id, request.frame);
    };
    // The shape id reported back by the insertion is the one the summary returns.
    auto inserted = insert_new_shape(slide.xml, request.target, NewShape{build, 1, bounds_of(request.frame), {}});
    if (!inserted) return pass(inserted);
    slide.xml = std::move(inserted->xml);
    summary.shape_id = inserted->shape_id;
    // The chart and workbook parts are added only once the frame is in the slide XML.
    editor.add_part(summary.chart_part, chart_part_xml(request.kind, request.data, workbook.ranges, *workbook_id),
                    chart_content_type);
    // The workbook bytes are moved into the media part rather than copied.
    if (auto added = add_media_part(editor, summary.workbook_part, "xlsx", std::move(workbook.bytes),
                                    workbook_content_type);
        !added)
        return pass(added);
    return summary;
}

}  // namespace

Result<ChartAddSummary> add_slide_chart(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        GroupTarget target, std::string_view chart_type, std::uint64_t x_emu,
                                        std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                        const JsonArg<ChartData>& data) {
    // Checked in this order, each error returned at once: frame values, then chart type, then the
    // data's fit to the type's shape.
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    auto kind = find_chart_kind(chart_type);
    if (!kind) return pass(kind);
    if (auto fits = check_data_fits(data.value, (*kind)->shape, chart_type); !fits) return pass(fits);
    const ChartRequest request{output, slide_index, target, MediaFrame{x_emu, y_emu, cx_emu, cy_emu}, **kind,
                               data.value};
    return add_media_from_files<ChartAddSummary>(
        input, output, slide_index, [&] { return make_workbook(data.value); },
        [&](SlideEditor& parts, OpenSlide& slide, ChartWorkbook workbook) {
            return add_chart(parts, slide, request, std::move(workbook));
        });
}

}  // namespace velbrix
