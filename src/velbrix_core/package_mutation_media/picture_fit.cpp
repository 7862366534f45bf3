/*
 * Fits a slide picture's image to its frame by stretching, containing or covering. A token scan
 * records each shape's byte span, id, placeholder keys, image relationship id and transform. The
 * frame comes from the picture's own xfrm, or else from the layout placeholder with the same idx,
 * or the master placeholder with the same type. The image part's header gives the image size.
 * fit_to_frame computes either a centred smaller frame or a symmetric crop. write_fitted_picture
 * then rewrites only the picture's span, replacing the xfrm in spPr and the srcRect that follows
 * the blip.
 */
#include "velbrix_core/package_mutation_media/picture_fit.hpp"

#include <cmath>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/related_part.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

struct FitModeName {
    std::string_view name;
    PictureFit mode;
};
// Names are matched exactly, so "Cover" is rejected by picture_fit_mode.
constexpr FitModeName fit_mode_names[] = {
    {"stretch", PictureFit::Stretch},
    {"contain", PictureFit::Contain},
    {"cover", PictureFit::Cover},
};

// A whole srcRect is 100000 (100 %); each of two edges loses half of what is cut.
constexpr long double crop_per_edge = 50000;

// ---- reading shapes ---------------------------------------------------------------------

std::int64_t coordinate(const xml::Event& tag, std::string_view name) {
    // A missing or non-numeric attribute counts as 0, so an off element without y still yields a
    // frame at y 0.
    return parse_i64(xml::decoded_value(xml::attribute(tag, name))).value_or(0);
}

// Follows the tags of a part and fills the facts of the shape open innermost.
struct ShapeFactsReader {
    // Shapes in start-tag order; a nested shape comes after its parent, and its span lies inside
    // the parent's span.
    std::vector<ShapeFacts> shapes;
    // The shapes still open; only the innermost one receives the facts of the tags read.
    std::vector<std::size_t> open;  // indices into shapes
    // True between an xfrm start and its end; off and ext count only here, and both must be seen
    // or the frame is dropped.
    bool in_transform = false;
    bool has_offset = false;
    bool has_extent = false;

    void on(const xml::Event& e, std::size_t offset, std::size_t after) {
        const std::string_view local = xml::local_name(e.name);
        // A shape start pushes a new record whose begin is the offset of that start tag; its facts
        // come from the child tags that follow.
        if (e.kind == EventKind::Start && is_shape_element_name(local)) {
            open.push_back(shapes.size());
            ShapeFacts& shape = shapes.emplace_back();
            shape.begin = offset;
            shape.local = local;
            return;
        }
        // Tags outside every shape carry no facts and are ignored.
        if (open.empty()) return;
        ShapeFacts& shape = shapes[open.back()];
        // End tags are handled before the open-tag filter, so every end reaches close.
        if (e.kind == EventKind::End) return close(local, shape, after);
        if (!e.is_tag_open()) return;
        // The first cNvPr id, blip embed and xfrm of a shape win, and later ones do not overwrite
        // them; an empty xfrm tag is not a Start, so it gives no frame.
        if (local == "cNvPr" && !shape.id) shape.id = extract_shape_id_from_event(e);
        else if (local == "ph") read_placeholder(e, shape);
        else if (local == "blip" && shape.image_id.empty())
            shape.image_id = xml::decoded_value(xml::attribute(e, "embed", xml::NameMatch::Prefixed));
        else if (local == "xfrm" && e.kind == EventKind::Start && shape.transform_tag.empty()) open_transform(e, shape);
        else if (in_transform && local == "off") read_offset(e, shape);
        else if (in_transform && local == "ext") read_extent(e, shape);
    }

    void close(std::string_view local, ShapeFacts& shape, std::size_t after) {
        // An xfrm that lacked off or ext leaves no frame, so the picture falls back to its
        // placeholder's frame.
        if (local == "xfrm" && in_transform) {
            in_transform = false;
            if (!(has_offset && has_extent)) shape.frame.reset();
        }
        // Ends of child elements leave the shape open; a nested shape of the same name closes
        // first because it is innermost.
        if (local != shape.local) return;
        // end is the offset just past the end tag, so the range begin to end covers the shape's
        // whole text.
        shape.end = after;
        open.pop_back();
    }

    static void read_placeholder(const xml::Event& e, ShapeFacts& shape) {
        shape.placeholder = true;
        // An absent idx or type attribute leaves the field as it was.
        if (auto idx = xml::attribute(e, "idx")) shape.placeholder_idx = xml::decoded_value(idx);
        if (auto type = xml::attribute(e, "type")) shape.placeholder_type = xml::decoded_value(type);
    }

    void open_transform(const xml::Event& e, ShapeFacts& shape) {
        // The raw start tag is kept so the rewrite can reuse its prefix and attributes such as rot
        // or flipH.
        shape.transform_tag = e.raw;
        // The frame is created here because read_offset and read_extent write through it.
        shape.frame = ShapeGeometry{};
        in_transform = true;
        has_offset = has_extent = false;
    }
    void read_offset(const xml::Event& e, ShapeFacts& shape) {
        shape.frame->x = coordinate(e, "x");
        shape.frame->y = coordinate(e, "y");
        has_offset = true;
    }
    void read_extent(const xml::Event& e, ShapeFacts& shape) {
        shape.frame->cx = coordinate(e, "cx");
        shape.frame->cy = coordinate(e, "cy");
        has_extent = true;
    }
};

// ---- the frame --------------------------------------------------------------------------

const ShapeFacts* find_shape(const std::vector<ShapeFacts>& shapes, std::uint64_t id) {
    // The first shape with that id, in document order.
    for (const ShapeFacts& shape : shapes)
        if (shape.id == id) return &shape;
    return nullptr;
}

// The frame of the first placeholder of the part that `matches`, if it has one.
template <class Matches>
Result<std::optional<ShapeGeometry>> placeholder_frame(const SlideEditor& parts, const std::string& part,
                                                       Matches matches) {
    auto xml = parts.read_part(part);
    if (!xml) return pass(xml);
    auto shapes = read_shape_facts(*xml);
    if (!shapes) return pass(shapes);
    // The first matching placeholder is used even without a frame; its empty frame returns
    // nullopt, and the caller moves on to the next part.
    for (const ShapeFacts& shape : *shapes)
        if (shape.placeholder && matches(shape)) return shape.frame;
    return std::optional<ShapeGeometry>();
}

// The picture's own frame, else its layout placeholder's (same idx), else its master's (same type).
Result<ShapeGeometry> picture_frame(const SlideEditor& parts, const std::string& slide_part, const ShapeFacts& picture,
                                    std::uint64_t shape_id) {
    // The picture's own xfrm wins, even when the picture is a placeholder.
    if (picture.frame) return *picture.frame;
    std::string part = slide_part;
    // Two rounds: first the slide's layout, matched by idx, then that layout's master, matched by
    // type, since part has moved on to the layout.
    for (const bool layout : {true, false}) {
        // A picture that is not a placeholder and has no frame of its own has nothing to inherit,
        // so it fails.
        if (!picture.placeholder) break;
        auto next = related_part(parts, part, layout ? "/slideLayout" : "/slideMaster");
        if (!next) return pass(next);
        // A missing layout or master relationship ends the climb, and the picture has no frame.
        if (!*next) break;
        part = std::move(**next);
        auto frame = placeholder_frame(parts, part, [&](const ShapeFacts& s) {
            // Two empty values compare equal, so a picture without an idx matches the first layout
            // placeholder that also has none.
            return layout ? s.placeholder_idx == picture.placeholder_idx : s.placeholder_type == picture.placeholder_type;
        });
        if (!frame) return pass(frame);
        if (*frame) return **frame;
    }
    return failure(Message::PictureFrameMissing, {std::to_string(shape_id)});
}

// ---- the image ----------------------------------------------------------------------------

struct PictureImage {
    std::string part;
    std::optional<PictureSize> size;
};

// The part the picture's image relationship leads to and the size its header gives.
Result<PictureImage> picture_image(const SlideEditor& parts, const std::string& slide_part, const ShapeFacts& picture) {
    PictureImage image;
    auto relationships = parts.relationships(slide_part);
    if (!relationships) return pass(relationships);
    for (const RelationshipSummary& r : *relationships) {
        // A relationship is used only when its id equals the blip's embed value, the id is
        // non-empty, and the link is internal.
        if (r.id != picture.image_id || picture.image_id.empty() || is_external_relationship(r)) continue;
        std::string part = resolve_target(slide_part, r.target);
        // A target that names no part leaves the image part empty, which only Stretch accepts.
        if (!parts.has_part(part)) break;
        auto bytes = parts.read_part(part);
        if (!bytes) return pass(bytes);
        // size stays empty when the header cannot be read, and check_image then rejects Contain
        // and Cover.
        image.size = read_picture_size(*bytes);
        image.part = std::move(part);
        break;
    }
    return image;
}

// A contained or covering fit needs the image's size.
Result<void> check_image(const PictureImage& image, PictureFit mode, std::uint64_t shape_id) {
    // Stretch keeps the frame as it is, so it needs neither the image part nor the image size.
    if (mode == PictureFit::Stretch) return {};
    if (image.part.empty()) return failure(Message::PictureImageMissing, {std::to_string(shape_id)});
    if (!image.size) return failure(Message::PictureSizeUnreadable, {image.part});
    return {};
}

// ---- writing ------------------------------------------------------------------------------

// Appends `local` under the prefix of `qualified_like` ("a:blip" -> "a:srcRect").
void append_prefixed(std::string& out, std::string_view qualified_like, std::string_view local) {
    // A name without a prefix gives an unprefixed element, as in the default-namespace form.
    const std::string_view prefix = xml::element_prefix(qualified_like);
    if (!prefix.empty()) {
        out += prefix;
        out += ':';
    }
    out += local;
}

// Appends ` name="value"`.
void append_number_attribute(std::string& out, std::string_view name, std::int64_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

// Appends an empty element of two number attributes: `<a:off x="1" y="2"/>`.
void append_pair(std::string& out, std::string_view name_like, std::string_view local, std::string_view first,
                 std::int64_t a, std::string_view second, std::int64_t b) {
    out += '<';
    append_prefixed(out, name_like, local);
    append_number_attribute(out, first, a);
    append_number_attribute(out, second, b);
    out += "/>";
}

// The transform with the fitted frame: the picture's own start tag kept, else a plain a:xfrm.
std::string transform_xml(std::string_view transform_tag, const ShapeGeometry& frame) {
    // Used when there is no saved tag, or when the saved tag does not read as a start tag.
    std::string_view name = "a:xfrm";
    std::string out = "<a:xfrm>";
    if (!transform_tag.empty()) {
        xml::Tokenizer reader(transform_tag);
        if (auto tag = reader.next(); tag && tag->kind == EventKind::Start) {
            name = tag->name;
            // The raw start tag keeps its attributes; the children are rebuilt as off and then
            // ext.
            out = tag->raw;
        }
    }
    append_pair(out, name, "off", "x", frame.x, "y", frame.y);
    append_pair(out, name, "ext", "cx", frame.cx, "cy", frame.cy);
    out += "</";
    out += name;
    out += '>';
    return out;
}

// <a:srcRect .../> with the edges that are cut, or nothing when none is.
std::string crop_xml(std::string_view blip_name, const PictureCrop& crop) {
    const std::pair<std::string_view, std::int64_t> edges[] = {
        {"l", crop.left}, {"t", crop.top}, {"r", crop.right}, {"b", crop.bottom}};
    // No cut means no srcRect at all; because the old srcRect is removed on rewrite, fitting with
    // Stretch clears an earlier crop.
    if (crop.left == 0 && crop.top == 0 && crop.right == 0 && crop.bottom == 0) return {};
    std::string out = "<";
    append_prefixed(out, blip_name, "srcRect");
    for (const auto& [name, value] : edges)
        if (value != 0) append_number_attribute(out, name, value);
    out += "/>";
    return out;
}

// The end offset of the element whose open tag was just read (the tag itself when empty).
Result<std::size_t> element_end(xml::Tokenizer& reader, const xml::Event& e) {
    // A Start tag is skipped through its end tag, while an empty tag is already complete; either
    // way the reader's offset ends up just past the element.
    if (e.kind == EventKind::Start)
        if (auto skipped = skip_current_element(reader); !skipped) return pass(skipped);
    return reader.offset();
}

}  // namespace

Result<PictureFit> picture_fit_mode(std::string_view name) {
    for (const FitModeName& known : fit_mode_names)
        if (known.name == name) return known.mode;
    return failure(Message::ValueNotInList, {"mode", name, "stretch, contain, cover"});
}

FittedPicture fit_to_frame(const ShapeGeometry& frame, std::optional<PictureSize> size, PictureFit mode) {
    // Starts as the frame unchanged with no crop, which is the result for Stretch, an unknown
    // size, a frame without positive width and height, or equal aspect ratios.
    FittedPicture fitted{frame, {}};
    if (mode == PictureFit::Stretch || !size || frame.cx <= 0 || frame.cy <= 0) return fitted;
    const long double image = static_cast<long double>(size->width) / static_cast<long double>(size->height);
    const long double box = static_cast<long double>(frame.cx) / static_cast<long double>(frame.cy);
    if (image == box) return fitted;
    const bool wider = image > box;  // than the frame: contained, it is as wide; covering, cut at the sides
    if (mode == PictureFit::Contain) {
        ShapeGeometry& f = fitted.frame;
        if (wider) {
            // For example, a 1000 by 1000 frame and a 2:1 image give cy 500, and y moves down by
            // (1000 - 500) / 2 = 250, centring the image.
            f.cy = std::llround(static_cast<long double>(frame.cx) / image);
            f.y += (frame.cy - f.cy) / 2;
        } else {
            // For example, a 1:2 image in a 1000 by 1000 frame gives cx 500, and x moves right by
            // 250.
            f.cx = std::llround(static_cast<long double>(frame.cy) * image);
            f.x += (frame.cx - f.cx) / 2;
        }
        return fitted;
    }
    // Cover keeps the frame and crops the long side: a 2:1 image in a square frame has shown 0.5,
    // so the cut is llround(0.5 * 50000) = 25000 on each side.
    const long double shown = wider ? box / image : image / box;
    const std::int64_t cut = std::llround((1 - shown) * crop_per_edge);
    if (wider) fitted.crop.left = fitted.crop.right = cut;
    else fitted.crop.top = fitted.crop.bottom = cut;
    return fitted;
}

Result<std::vector<ShapeFacts>> read_shape_facts(std::string_view part_xml) {
    xml::Tokenizer reader(part_xml);
    ShapeFactsReader facts;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return std::move(facts.shapes);
        // The event's raw text views into part_xml, so the pointer difference is its byte offset
        // in the part.
        const auto offset = static_cast<std::size_t>(event->raw.data() - part_xml.data());
        facts.on(*event, offset, reader.offset());
    }
}

Result<std::string> write_fitted_picture(std::string_view pic_xml, std::string_view transform_tag,
                                         const FittedPicture& fitted) {
    xml::Tokenizer reader(pic_xml);
    xml::EventWriter writer(pic_xml.size() + 128);
    bool frame_written = false;
    bool in_blip_fill = false;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == EventKind::Eof) return writer.take();
        const std::string_view local = xml::local_name(e.name);
        const auto begin = static_cast<std::size_t>(e.raw.data() - pic_xml.data());
        // Only the first spPr is rewritten: its whole text is taken, and set_child puts the fitted
        // transform in as its xfrm child.
        if (e.is_tag_open() && local == "spPr" && !frame_written) {
            auto end = element_end(reader, e);
            if (!end) return pass(end);
            auto set = set_child(pic_xml.substr(begin, *end - begin), "xfrm", transform_xml(transform_tag, fitted.frame));
            if (!set) return pass(set);
            writer.write_raw(*set);
            frame_written = true;
            continue;
        }
        // Tracked so that srcRect and blip are handled only inside blipFill.
        if (e.kind == EventKind::Start && local == "blipFill") in_blip_fill = true;
        else if (e.kind == EventKind::End && local == "blipFill") in_blip_fill = false;
        if (in_blip_fill && e.is_tag_open() && (local == "srcRect" || local == "blip")) {
            auto end = element_end(reader, e);
            if (!end) return pass(end);
            // Any existing srcRect is dropped; the new one, if there is a crop, is written right
            // after the blip.
            if (local == "srcRect") continue;  // the crop is written after the blip
            writer.write_raw(pic_xml.substr(begin, *end - begin));
            // e.name carries the blip's prefix, so the srcRect gets the same prefix.
            writer.write_raw(crop_xml(e.name, fitted.crop));
            continue;
        }
        writer.write(e);
    }
}

namespace {

// The fitted picture of the slide, as the slide's XML; the summary's picture facts.
Result<PictureFitSummary> fit_picture_on_slide(OpenSlide& slide, const SlideEditor& parts, std::uint64_t shape_id,
                                               PictureFit fit) {
    auto shapes = read_shape_facts(slide.xml);
    if (!shapes) return pass(shapes);
    const ShapeFacts* picture = find_shape(*shapes, shape_id);
    if (picture == nullptr) return failure(Message::ShapeIdNotFound, {std::to_string(shape_id)});
    // Only shapes whose local name is pic can be fitted; any other shape with that id fails.
    if (picture->local != "pic") return failure(Message::ShapeNotPicture, {std::to_string(shape_id)});
    auto image = picture_image(parts, slide.part, *picture);
    if (!image) return pass(image);
    // The image is checked before the frame is looked up, so a missing or unreadable image is
    // reported first.
    if (auto checked = check_image(*image, fit, shape_id); !checked) return pass(checked);
    auto frame = picture_frame(parts, slide.part, *picture, shape_id);
    if (!frame) return pass(frame);
    const FittedPicture fitted = fit_to_frame(*frame, image->size, fit);
    // The picture's span from the scan is cut out, rewritten and spliced back, leaving the rest of
    // the slide's text as it was.
    const std::string_view pic = std::string_view(slide.xml).substr(picture->begin, picture->end - picture->begin);
    auto written = write_fitted_picture(pic, picture->transform_tag, fitted);
    if (!written) return pass(written);
    slide.xml = slide.xml.substr(0, picture->begin) + *written + slide.xml.substr(picture->end);

    PictureFitSummary summary;
    summary.image_part = std::move(image->part);
    // Width and height keep their defaults when the header was unreadable, which only Stretch
    // allows.
    if (image->size) summary.image_width = image->size->width, summary.image_height = image->size->height;
    summary.x_emu = fitted.frame.x, summary.y_emu = fitted.frame.y;
    summary.cx_emu = fitted.frame.cx, summary.cy_emu = fitted.frame.cy;
    summary.crop_left = fitted.crop.left, summary.crop_top = fitted.crop.top;
    summary.crop_right = fitted.crop.right, summary.crop_bottom = fitted.crop.bottom;
    return summary;
}

}  // namespace

Result<PictureFitSummary> fit_picture(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                      std::uint64_t shape_id, std::string_view mode) {
    // The mode is checked before the package is opened, so an unknown name reads no file.
    auto fit = picture_fit_mode(mode);
    if (!fit) return pass(fit);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto done = editor->edit_slide(SlideRef::at(slide_index),
                                   SlideEditing{SlideChange::SlideContent, [&](OpenSlide& slide, SlideEditor& parts) {
                                                    return fit_picture_on_slide(slide, parts, shape_id, *fit);
                                                }});
    if (!done) return pass(done);
    // The edit's value holds only the picture facts; the request values and the package facts are
    // added here.
    PictureFitSummary summary = std::move(done->value);
    summary.path = std::string(output);
    summary.slide_index = slide_index;
    summary.shape_id = shape_id;
    summary.mode = std::string(mode);
    summary.facts = done->facts;
    return summary;
}

}  // namespace velbrix
