#include "velbrix_core/xml_builders/media_shapes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/parallel/memory_advice.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

struct ImageExtensionRow {
    std::string_view spelled;
    ImageFormat format;
};

constexpr ImageExtensionRow image_extensions[] = {
    {"png", {"png", "image/png"}},   {"jpg", {"jpg", "image/jpeg"}},   {"jpeg", {"jpg", "image/jpeg"}},
    {"jpe", {"jpg", "image/jpeg"}},  {"jfif", {"jpg", "image/jpeg"}},  {"gif", {"gif", "image/gif"}},
    {"bmp", {"bmp", "image/bmp"}},   {"tif", {"tiff", "image/tiff"}},  {"tiff", {"tiff", "image/tiff"}},
};

// Icon sizes (ST_PositiveCoordinate32).
constexpr std::uint64_t max_coordinate32 = 2147483647;

constexpr unsigned char icon_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x68, 0x68, 0x68, 0xf8, 0x0f, 0x00, 0x05, 0x84, 0x02, 0x80,
    0x53, 0x93, 0x74, 0x36, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

constexpr std::string_view picture_template =
    "<p:pic><p:nvPicPr><p:cNvPr id=\"{}\" name=\"Picture {}\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
    "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch>"
    "</p:blipFill><p:spPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm>"
    "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";

constexpr std::string_view movie_template =
    "<p:pic><p:nvPicPr><p:cNvPr id=\"{}\" name=\"{}\"><a:hlinkClick r:id=\"\" action=\"ppaction://media\"/>"
    "</p:cNvPr><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr><a:videoFile r:link=\"{}\"/>"
    "<p:extLst><p:ext uri=\"{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}\"><p14:media "
    "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" r:embed=\"{}\"/></p:ext></p:extLst>"
    "</p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
    "<p:spPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></p:spPr></p:pic>";

constexpr std::string_view ole_object_template =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"{}\" name=\"{}\"/><p:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm>"
    "<a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></p:xfrm><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/presentationml/2006/ole\"><p:oleObj showAsIcon=\"1\" r:id=\"{}\" "
    "imgW=\"{}\" imgH=\"{}\" progId=\"{}\"><p:embed/><p:pic><p:nvPicPr><p:cNvPr id=\"0\" name=\"\"/><p:cNvPicPr/>"
    "<p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"{}\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>"
    "<p:spPr><a:xfrm><a:off x=\"{2}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></p:spPr></p:pic></p:oleObj></a:graphicData></a:graphic></p:graphicFrame>";

constexpr std::string_view video_node_template =
    "<p:video><p:cMediaNode vol=\"80000\"><p:cTn id=\"{}\" fill=\"hold\" display=\"0\"><p:stCondLst>"
    "<p:cond delay=\"indefinite\"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid=\"{}\"/></p:tgtEl></p:cMediaNode>"
    "</p:video>";

constexpr std::string_view root_node_template =
    "<p:par><p:cTn id=\"{}\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"><p:childTnLst>{}"
    "</p:childTnLst></p:cTn></p:par>";

// RFC 6838 restricted-name characters.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
}

bool is_restricted_name(std::string_view text) {
    return !text.empty() && text.size() <= 127 && std::isalnum(static_cast<unsigned char>(text.front())) &&
           std::ranges::all_of(text, is_name_char);
}

std::string name_number(std::uint64_t shape_id) { return dec(shape_id == 0 ? 0 : shape_id - 1); }

// ---- the timing tree, read in one pass --------------------------------------------------------

// An element's byte range: its start tag, its content and its end tag.
struct ElementSpan {
    std::size_t begin = 0;      // "<" of the start tag
    std::size_t open_end = 0;   // just past the start tag
    std::size_t close_at = 0;   // "<" of the end tag (open_end for an empty-element tag)
    std::size_t end = 0;        // just past the element
    bool empty = false;
};

// What a play node needs to know of the slide: its timing element, the root time node and
// the root's child list (each when present), and the time node ids in use.
struct TimingLayout {
    std::optional<ElementSpan> timing;
    bool has_node_list = false;
    std::optional<ElementSpan> root;
    std::optional<ElementSpan> root_list;
    std::set<std::uint64_t> node_ids;
};

struct OpenElement {
    std::string_view local;
    std::size_t begin;
    std::size_t open_end;
    bool is_root;
    bool is_root_list;
    bool is_timing;
};

Result<TimingLayout> read_timing_layout(std::string_view xml) {
    enum class State { BeforeTiming, InTiming, AfterTiming };
    State state = State::BeforeTiming;
    TimingLayout layout;
    std::vector<OpenElement> open;
    constexpr std::size_t no_root = std::string_view::npos;
    std::size_t root_depth = no_root;  // nesting depth of the open root time node
    // An element of interest ends: its span is known.
    auto close = [&](const OpenElement& element, const ElementSpan& span) {
        if (element.is_timing) {
            layout.timing = span;
            state = State::AfterTiming;
        }
        if (element.is_root) {
            layout.root = span;
            root_depth = no_root;
        }
        if (element.is_root_list) layout.root_list = span;
    };
    xml::Tokenizer tokenizer(xml);
    while (true) {
        const std::size_t at = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) return layout;
        const std::size_t after = tokenizer.offset();
        if (e.is_tag_open()) {
            const std::string_view local = xml::local_name(e.name);
            OpenElement element{local, at, after, false, false, false};
            if (state == State::BeforeTiming && local == "timing" && e.name.starts_with("p:")) {
                element.is_timing = true;
                state = State::InTiming;
            } else if (state == State::InTiming) {
                if (local == "tnLst") layout.has_node_list = true;
                if (local == "cTn") {
                    if (const auto id = xml::attribute(e, "id"); id) {
                        if (const auto number = parse_u64(*id)) layout.node_ids.insert(*number);
                    }
                    if (!layout.root && xml::attribute(e, "nodeType") == "tmRoot") {
                        element.is_root = true;
                        root_depth = open.size();
                    }
                }
                element.is_root_list = local == "childTnLst" && !layout.root_list && root_depth != no_root &&
                                       open.size() == root_depth + 1;
            }
            if (e.kind == xml::EventKind::Empty) close(element, {at, after, after, after, true});
            else open.push_back(element);
        } else if (e.kind == xml::EventKind::End && !open.empty()) {
            const OpenElement element = open.back();
            open.pop_back();
            close(element, {element.begin, element.open_end, at, after, false});
        }
    }
}

// The first of `count` new time node ids (xsd:unsignedInt): one more than the largest in use,
// else the smallest unused run. A slide cannot hold four billion nodes, so one is left.
std::uint64_t next_node_id(const std::set<std::uint64_t>& used, std::uint64_t count) {
    constexpr std::uint64_t largest_node_id = 4294967295;
    return next_unused_number(used, 1, largest_node_id, count).value_or(1);
}

std::string splice(std::string_view text, std::size_t begin, std::size_t end, std::string_view insertion) {
    std::string out;
    out.reserve(text.size() + insertion.size());
    out.append(text.substr(0, begin));
    out.append(insertion);
    out.append(text.substr(end));
    return out;
}

// The text with the element at `span` replaced by set_child's result on it.
Result<std::string> set_child_at(std::string_view text, const ElementSpan& span, std::string_view child,
                                 std::string_view child_xml) {
    auto element = set_child(text.substr(span.begin, span.end - span.begin), child, child_xml);
    if (!element) return pass(element);
    return splice(text, span.begin, span.end, *element);
}

}  // namespace

// ---- media files ------------------------------------------------------------------------------

std::string_view file_name_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Result<std::string> media_extension(std::string_view path, std::string_view label) {
    const std::string_view name = file_name_of(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || !is_valid_utf8(name.substr(dot + 1)))
        return failure(Message::PathWithoutExtension, {label, path});
    return ascii_lower(name.substr(dot + 1));
}

Result<ImageFormat> image_format(std::string_view path) {
    auto extension = media_extension(path, "image");
    if (!extension) return pass(extension);
    for (const ImageExtensionRow& row : image_extensions)
        if (row.spelled == *extension) return row.format;
    return failure(Message::UnsupportedImageExtension, {*extension});
}

bool is_mime_type(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    return is_restricted_name(text.substr(0, slash)) && is_restricted_name(text.substr(slash + 1));
}

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The error with the path it concerns, unless it names it already: a missing movie and a
// missing poster (or an object and its icon) read apart.
VelbrixError naming_path(VelbrixError error, std::string_view path) {
    if (path.empty() || error.message.find(path) == std::string::npos) {
        error.message += ": ";
        error.message += path;
    }
    return error;
}

}  // namespace

Result<std::string> read_file_bytes(std::string_view path) {
    auto fd = open_regular_file(path);
    if (!fd) return std::unexpected(naming_path(std::move(fd.error()), path));
    const FileCloser closer{*fd};
    // Read straight into the string, sized from the file at once (growing by doubling would
    // hold up to twice a large file) with a byte to spare, so that the end shows in the same
    // read; a file that grows meanwhile is read to its end.
    struct stat st {};
    std::size_t room = (::fstat(*fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0) + 1;
    std::string bytes;
    while (true) {
        bool failed = false;
        const std::size_t before = bytes.size();
        bytes.resize_and_overwrite(before + room, [&](char* data, std::size_t size) {
            advise_huge_pages(data + before, room);
            std::size_t filled = before;
            while (filled < size) {
                const ssize_t got = ::read(*fd, data + filled, size - filled);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    failed = got < 0;
                    break;
                }
                filled += static_cast<std::size_t>(got);
            }
            return filled;
        });
        if (failed) return io_error(os_error_text(errno, path));
        if (bytes.size() < before + room) return bytes;
        room = std::max<std::size_t>(bytes.size(), 1 << 16);
    }
}

std::string_view builtin_icon_png() { return {reinterpret_cast<const char*>(icon_png), sizeof icon_png}; }

// ---- geometry ---------------------------------------------------------------------------------

Result<void> check_frame_values(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy) {
    return check_frame_emu(x, y, cx, cy);
}

Result<void> check_icon_size(std::uint64_t icon_cx, std::uint64_t icon_cy) {
    return check_unsigned_range({{"icon_cx_emu", icon_cx}, {"icon_cy_emu", icon_cy}}, max_coordinate32);
}

// ---- shapes -----------------------------------------------------------------------------------

TransformSummary bounds_of(const MediaFrame& frame) {
    return {static_cast<std::int64_t>(frame.x), static_cast<std::int64_t>(frame.y), static_cast<std::int64_t>(frame.cx),
            static_cast<std::int64_t>(frame.cy)};
}

std::string picture_xml(std::uint64_t shape_id, std::string_view embed_id, const MediaFrame& frame) {
    return fill(picture_template, {dec(shape_id), name_number(shape_id), xml_attr(embed_id), dec(frame.x),
                                   dec(frame.y), dec(frame.cx), dec(frame.cy)});
}

std::string movie_xml(std::uint64_t shape_id, std::string_view name, const MovieRelationships& rels,
                      const MediaFrame& frame) {
    return fill(movie_template, {dec(shape_id), xml_attr(name), xml_attr(rels.video), xml_attr(rels.media),
                                 xml_attr(rels.poster), dec(frame.x), dec(frame.y), dec(frame.cx), dec(frame.cy)});
}

std::string ole_object_xml(std::uint64_t shape_id, const OleObjectParts& parts, const MediaFrame& frame,
                           std::uint64_t icon_cx, std::uint64_t icon_cy) {
    const std::string name = fill("Object {}", {name_number(shape_id)});
    return fill(ole_object_template,
                {dec(shape_id), xml_attr(name), dec(frame.x), dec(frame.y), dec(frame.cx), dec(frame.cy),
                 xml_attr(parts.object_id), dec(icon_cx), dec(icon_cy), xml_attr(parts.prog_id),
                 xml_attr(parts.icon_id)});
}

// ---- timing -----------------------------------------------------------------------------------

Result<std::string> add_movie_play_node(std::string_view slide_xml, std::uint64_t shape_id) {
    auto layout = read_timing_layout(slide_xml);
    if (!layout) return pass(layout);
    if (!layout->timing) {
        const std::string root = fill(root_node_template, {"1", fill(video_node_template, {"2", dec(shape_id)})});
        return set_child(slide_xml, "timing", fill("<p:timing><p:tnLst>{}</p:tnLst></p:timing>", {root}));
    }
    if (!layout->root) {
        if (layout->has_node_list) return failure(Message::TimingRootMissing);
        const std::uint64_t node_id = next_node_id(layout->node_ids, 2);
        const std::string node = fill(video_node_template, {dec(node_id + 1), dec(shape_id)});
        const std::string root = fill(root_node_template, {dec(node_id), node});
        return set_child_at(slide_xml, *layout->timing, "tnLst", fill("<p:tnLst>{}</p:tnLst>", {root}));
    }
    const std::string node = fill(video_node_template, {dec(next_node_id(layout->node_ids, 1)), dec(shape_id)});
    const std::string list = fill("<p:childTnLst>{}</p:childTnLst>", {node});
    if (!layout->root_list) return set_child_at(slide_xml, *layout->root, "childTnLst", list);
    if (layout->root_list->empty) return splice(slide_xml, layout->root_list->begin, layout->root_list->end, list);
    return splice(slide_xml, layout->root_list->close_at, layout->root_list->close_at, node);
}

}  // namespace velbrix
