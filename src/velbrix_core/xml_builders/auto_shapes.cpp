/*
 * Turns preset names, frames, adjustment guides, freeform paths and optional text into the p:sp
 * XML of a new slide shape. auto_shape_display_name accepts only the presets in its two tables and
 * gives the name shown for the shape, and unsigned_geometry checks an unsigned frame and converts
 * it to signed ShapeGeometry. Each of the three builders fills a fixed template with the id, a
 * name number one below the id, the frame and the body paragraphs. Auto shapes and freeforms share
 * one theme style block and a centred text anchor; text boxes have no fill and size themselves to
 * their text.
 */
#include "velbrix_core/xml_builders/auto_shapes.hpp"

#include <algorithm>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Pairs a preset geometry value with the display name used in the new shape's name.
struct PresetName {
    std::string_view preset;
    std::string_view display_name;
};

constexpr std::string_view generic_name = "Auto Shape";

// The presets with a name of their own; the others of `generic_presets` are named "Auto Shape".
constexpr PresetName named_presets[] = {
    {"triangle", "Triangle"},
    {"rtTriangle", "Right Triangle"},
    {"rect", "Rectangle"},
    {"diamond", "Diamond"},
    {"parallelogram", "Parallelogram"},
    {"trapezoid", "Trapezoid"},
    {"hexagon", "Hexagon"},
    {"octagon", "Octagon"},
    {"star5", "5-Point Star"},
    {"roundRect", "Rounded Rectangle"},
    {"plaque", "Plaque"},
    {"ellipse", "Oval"},
    {"homePlate", "Pentagon"},
    {"chevron", "Chevron"},
    {"blockArc", "Block Arc"},
    {"donut", "Donut"},
    {"noSmoking", "No Symbol"},
    {"rightArrow", "Right Arrow"},
    {"leftArrow", "Left Arrow"},
    {"upArrow", "Up Arrow"},
    {"downArrow", "Down Arrow"},
    {"cube", "Cube"},
    {"can", "Can"},
    {"heart", "Heart"},
    {"smileyFace", "Smiley Face"},
    {"arc", "Arc"},
    {"borderCallout2", "Line Callout 2"},
    {"cloud", "Cloud"},
    {"leftRightRibbon", "Left Right Ribbon"},
    {"plus", "Cross"},
    {"flowChartProcess", "Flowchart Process"},
    {"flowChartDecision", "Flowchart Decision"},
    {"flowChartInputOutput", "Flowchart Data"},
    {"flowChartDocument", "Flowchart Document"},
    {"flowChartOfflineStorage", "Flowchart Offline Storage"},
};

// Presets that are accepted but have no name of their own. A preset found in named_presets is
// never looked up here.
constexpr std::string_view generic_presets[] = {
    "lineInv", "nonIsoscelesTrapezoid", "pentagon", "heptagon", "decagon", "dodecagon", "star4", "star6", "star7",
    "star8", "star10", "star12", "star16", "star24", "star32", "round1Rect", "round2SameRect", "round2DiagRect",
    "snipRoundRect", "snip1Rect", "snip2SameRect", "snip2DiagRect", "teardrop", "pieWedge", "pie",
    "stripedRightArrow", "notchedRightArrow", "bentUpArrow", "leftRightArrow", "upDownArrow", "leftUpArrow",
    "leftRightUpArrow", "quadArrow", "leftArrowCallout", "rightArrowCallout", "upArrowCallout", "downArrowCallout",
    "leftRightArrowCallout", "upDownArrowCallout", "quadArrowCallout", "bentArrow", "uturnArrow", "circularArrow",
    "leftCircularArrow", "leftRightCircularArrow", "curvedRightArrow", "curvedLeftArrow", "curvedUpArrow",
    "curvedDownArrow", "swooshArrow", "lightningBolt", "sun", "moon", "irregularSeal1", "irregularSeal2",
    "foldedCorner", "bevel", "frame", "halfFrame", "corner", "diagStripe", "chord", "leftBracket", "rightBracket",
    "leftBrace", "rightBrace", "bracketPair", "bracePair", "callout1", "callout2", "callout3", "accentCallout1",
    "accentCallout2", "accentCallout3", "borderCallout1", "borderCallout3", "accentBorderCallout1",
    "accentBorderCallout2", "accentBorderCallout3", "wedgeRectCallout", "wedgeRoundRectCallout",
    "wedgeEllipseCallout", "cloudCallout", "ribbon", "ribbon2", "ellipseRibbon", "ellipseRibbon2",
    "verticalScroll", "horizontalScroll", "wave", "doubleWave", "flowChartPredefinedProcess",
    "flowChartInternalStorage", "flowChartMultidocument", "flowChartTerminator", "flowChartPreparation",
    "flowChartManualInput", "flowChartManualOperation", "flowChartConnector", "flowChartPunchedCard",
    "flowChartPunchedTape", "flowChartSummingJunction", "flowChartOr", "flowChartCollate", "flowChartSort",
    "flowChartExtract", "flowChartMerge", "flowChartOnlineStorage", "flowChartMagneticTape",
    "flowChartMagneticDisk", "flowChartMagneticDrum", "flowChartDisplay", "flowChartDelay",
    "flowChartAlternateProcess", "flowChartOffpageConnector", "actionButtonBlank", "actionButtonHome",
    "actionButtonHelp", "actionButtonInformation", "actionButtonForwardNext", "actionButtonBackPrevious",
    "actionButtonEnd", "actionButtonBeginning", "actionButtonReturn", "actionButtonDocument", "actionButtonSound",
    "actionButtonMovie", "gear6", "gear9", "funnel", "mathPlus", "mathMinus", "mathMultiply", "mathDivide",
    "mathEqual", "mathNotEqual", "cornerTabs", "squareTabs", "plaqueTabs", "chartX", "chartStar", "chartPlus",
};
// Fixes both table sizes, so a preset added to or removed from either list stops the build until
// these counts are updated too.
static_assert(std::size(named_presets) == 35 && std::size(generic_presets) == 142);

// The theme styles of a new filled shape: line 1, fill 3, effect 2 in accent 1, minor font in lt1.
constexpr std::string_view filled_shape_style =
    "<p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef idx=\"3\">"
    "<a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:effectRef>"
    "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></p:style>";

// Placeholders in order: id, display name, name number, the four frame values, preset, guide
// elements inside avLst, style block, paragraphs. With no guides, avLst is written with an empty
// body.
constexpr std::string_view auto_shape_template =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"{}\" name=\"{} {}\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"{}\"><a:avLst>{}</a:avLst>"
    "</a:prstGeom></p:spPr>{}<p:txBody><a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/><a:lstStyle/>{}</p:txBody></p:sp>";

// Text box placeholders: id, name number, the four frame values, paragraphs. There is no style
// block; the box has no fill, does not wrap, and auto-fits to its text.
constexpr std::string_view text_box_template =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"{}\" name=\"TextBox {}\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr>"
    "<p:spPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"none\"><a:spAutoFit/></a:bodyPr>"
    "<a:lstStyle/>{}</p:txBody></p:sp>";

// Freeform placeholders: id, name number, the four frame values, path width and height, path
// commands, style block, paragraphs. The text rectangle spans the shape's own edges l, t, r and b.
constexpr std::string_view freeform_template =
    "<p:sp><p:nvSpPr><p:cNvPr id=\"{}\" name=\"Freeform {}\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:custGeom><a:avLst/><a:gdLst/><a:ahLst/>"
    "<a:cxnLst/><a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst><a:path w=\"{}\" h=\"{}\">{}</a:path>"
    "</a:pathLst></a:custGeom></p:spPr>{}<p:txBody><a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/><a:lstStyle/>{}"
    "</p:txBody></p:sp>";

// Each guide sets a named adjust value to a constant: name adj with value 50000 gives <a:gd
// name="adj" fmla="val 50000"/>.
constexpr std::string_view guide_template = "<a:gd name=\"{}\" fmla=\"val {}\"/>";
constexpr std::string_view move_to_template = "<a:moveTo><a:pt x=\"{}\" y=\"{}\"/></a:moveTo>";
constexpr std::string_view line_to_template = "<a:lnTo><a:pt x=\"{}\" y=\"{}\"/></a:lnTo>";
constexpr std::string_view close_xml = "<a:close/>";
constexpr std::string_view centred_empty_paragraph = "<a:p><a:pPr algn=\"ctr\"/></a:p>";
constexpr std::string_view empty_paragraph = "<a:p/>";

// Any given text, even an empty string, goes through replacement_paragraphs_xml; only absent text
// uses the shape kind's default paragraph.
std::string paragraphs_xml(std::optional<std::string_view> text, std::string_view without_text) {
    return text ? replacement_paragraphs_xml(*text) : std::string(without_text);
}

// Writes one path command per operation. Points are written signed, so negative path coordinates
// keep their sign.
std::string path_operation_xml(const FreeformPathOperation& operation) {
    struct Writer {
        std::string operator()(const PathMoveTo& p) const {
            return fill(move_to_template, {dec_signed(p.x), dec_signed(p.y)});
        }
        std::string operator()(const PathLineTo& p) const {
            return fill(line_to_template, {dec_signed(p.x), dec_signed(p.y)});
        }
        std::string operator()(const PathClose&) const { return std::string(close_xml); }
    };
    return std::visit(Writer{}, operation);
}

}  // namespace

Result<std::string_view> auto_shape_display_name(std::string_view preset) {
    // Named presets are searched first, then the generic list, both by exact match. A miss fails
    // with the preset as the message argument.
    const auto named = std::ranges::find(named_presets, preset, &PresetName::preset);
    if (named != std::end(named_presets)) return named->display_name;
    if (std::ranges::find(generic_presets, preset) != std::end(generic_presets)) return generic_name;
    return failure(Message::UnsupportedAutoShapePreset, {preset});
}

Result<ShapeGeometry> unsigned_geometry(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy) {
    // The frame is checked before the casts, so values that check_frame_emu refuses never reach
    // the conversion.
    auto checked = check_frame_emu(x, y, cx, cy);
    if (!checked) return pass(checked);
    return ShapeGeometry{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), static_cast<std::int64_t>(cx),
                         static_cast<std::int64_t>(cy)};
}

std::string auto_shape_xml(std::uint64_t id, std::string_view display_name, std::string_view preset,
                           const ShapeGeometry& g, std::optional<std::string_view> text,
                           std::span<const AdjustmentGuide> guides) {
    // Guides are concatenated in the order given; an empty span leaves guides_xml empty.
    std::string guides_xml;
    for (const AdjustmentGuide& guide : guides)
        guides_xml += fill(guide_template, {xml_attr(guide.name), dec_signed(guide.value)});
    // Example: id 12 with preset rect gives cNvPr id="12" name="Rectangle 11", because the number
    // in the name is id - 1. The preset and display name go through xml_attr.
    return fill(auto_shape_template,
                {dec(id), xml_attr(display_name), dec(id - 1), dec_signed(g.x), dec_signed(g.y), dec_signed(g.cx),
                 dec_signed(g.cy), xml_attr(preset), guides_xml, filled_shape_style,
                 paragraphs_xml(text, centred_empty_paragraph)});
}

// With no text, the text box gets the plain empty paragraph, not the centred one used by auto
// shapes and freeforms.
std::string text_box_shape_xml(std::uint64_t id, const ShapeGeometry& g, std::optional<std::string_view> text) {
    return fill(text_box_template, {dec(id), dec(id - 1), dec_signed(g.x), dec_signed(g.y), dec_signed(g.cx),
                                    dec_signed(g.cy), paragraphs_xml(text, empty_paragraph)});
}

Result<std::string> freeform_shape_xml(std::uint64_t id, const ShapeGeometry& g, std::int64_t path_w,
                                       std::int64_t path_h, std::span<const FreeformPathOperation> operations,
                                       std::optional<std::string_view> text) {
    // A freeform needs at least one path operation. Operations are then written in the order
    // given.
    if (operations.empty()) return failure(Message::FreeformPathRequired);
    std::string path;
    for (const FreeformPathOperation& operation : operations) path += path_operation_xml(operation);
    // path_w and path_h set the coordinate space of the path points, separate from the frame's cx
    // and cy.
    return fill(freeform_template, {dec(id), dec(id - 1), dec_signed(g.x), dec_signed(g.y), dec_signed(g.cx),
                                    dec_signed(g.cy), dec_signed(path_w), dec_signed(path_h), path,
                                    filled_shape_style, paragraphs_xml(text, centred_empty_paragraph)});
}

}  // namespace velbrix
