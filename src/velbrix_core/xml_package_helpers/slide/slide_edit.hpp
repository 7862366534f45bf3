#pragma once
// The pattern of every in-slide edit: one forward pass over the slide's events with a small
// machine that writes each event back (usually unchanged), inserts or drops around the
// addressed element, and counts its changes.
//
//     struct MyEdit {
//         ShapeAtIndex shape;          // or GroupChildAtIndex: which shape is addressed
//         std::uint64_t count = 0;     // the change count the edit returns
//         Result<void> on(const xml::Event& e, EditStream& io);
//     };
//     auto edited = run_slide_edit(slide_xml, MyEdit{ShapeAtIndex{2}});
//
// `on` may consume further events from `io.reader` (a whole text body, a run); the machine
// then does not see them. An index that matches nothing leaves the XML as it was, count 0.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

// The rewritten slide XML and the number of changes the edit made.
struct SlideEdit {
    std::string xml;
    std::uint64_t count = 0;
};

struct EditStream {
    xml::Tokenizer& reader;
    xml::EventWriter& writer;
};

template <class Machine>
[[nodiscard]] Result<SlideEdit> run_slide_edit(std::string_view slide_xml, Machine machine) {
    xml::Tokenizer reader(slide_xml);
    xml::EventWriter writer(slide_xml.size() + 256);
    EditStream io{reader, writer};
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) break;
        if (auto done = machine.on(*event, io); !done) return pass(done);
    }
    return SlideEdit{writer.take(), machine.count};
}

[[nodiscard]] inline bool is_start_named(const xml::Event& e, std::string_view local) {
    return e.kind == xml::EventKind::Start && xml::local_name(e.name) == local;
}
[[nodiscard]] inline bool is_end_named(const xml::Event& e, std::string_view local) {
    return e.kind == xml::EventKind::End && xml::local_name(e.name) == local;
}
// A start or empty-element tag of that local name.
[[nodiscard]] inline bool is_open_named(const xml::Event& e, std::string_view local) {
    return e.is_tag_open() && xml::local_name(e.name) == local;
}

// ---- where new children go -------------------------------------------------------------

// Where appended runs (and breaks) of a paragraph go: before the paragraph's end properties,
// else before its end tag. Only meaningful for the direct children of the paragraph.
[[nodiscard]] inline bool is_paragraph_append_point(const xml::Event& e) { return is_insert_point(e, "p", "r"); }

// ---- which shape is addressed ----------------------------------------------------------

// Where an event stands relative to the addressed shape: its start tag, its content, its
// end tag, or outside it.
enum class ShapePlace : std::uint8_t { Outside, Opening, Inside, Closing };

// The sp counted `index` among the sp start tags of the whole slide, shapes inside groups
// included (self-closing sp and other shape kinds are not counted). It ends at the next sp
// end tag.
class ShapeAtIndex {
public:
    explicit ShapeAtIndex(std::uint64_t index) : index_(index) {}

    ShapePlace place(const xml::Event& e) {
        switch (state_) {
            case State::Before:
                if (is_start_named(e, "sp") && seen_++ == index_) {
                    state_ = State::InTarget;
                    return ShapePlace::Opening;
                }
                return ShapePlace::Outside;
            case State::InTarget:
                if (is_end_named(e, "sp")) {
                    state_ = State::After;
                    return ShapePlace::Closing;
                }
                return ShapePlace::Inside;
            case State::After: return ShapePlace::Outside;
        }
        return ShapePlace::Outside;
    }

private:
    enum class State : std::uint8_t { Before, InTarget, After };
    std::uint64_t index_;
    std::uint64_t seen_ = 0;
    State state_ = State::Before;
};

// Which direct children of a group are counted: its sp children (text edits), or every
// shape element but nested groups (geometry).
enum class GroupChildKinds : std::uint8_t { TextShapes, ShapesButGroups };

// The child counted `child` among the direct children of the grpSp counted `group` among
// all grpSp start tags of the slide (nested groups included, the shape tree excluded).
class GroupChildAtIndex {
public:
    GroupChildAtIndex(std::uint64_t group, std::uint64_t child, GroupChildKinds kinds = GroupChildKinds::TextShapes)
        : group_index_(group), child_index_(child), kinds_(kinds) {}

    ShapePlace place(const xml::Event& e) {
        switch (state_) {
            case State::Before:
                if (is_start_named(e, "grpSp") && groups_seen_++ == group_index_) {
                    state_ = State::InGroup;
                    depth_ = 1;
                }
                return ShapePlace::Outside;
            case State::InGroup:
                if (is_start_named(e, "grpSp")) {
                    ++depth_;
                } else if (is_end_named(e, "grpSp")) {
                    if (--depth_ == 0) state_ = State::After;
                } else if (depth_ == 1 && is_counted_child(e) && children_seen_++ == child_index_) {
                    state_ = State::InTarget;
                    target_name_ = xml::local_name(e.name);
                    return ShapePlace::Opening;
                }
                return ShapePlace::Outside;
            case State::InTarget:
                if (is_end_named(e, target_name_)) {
                    state_ = State::After;
                    return ShapePlace::Closing;
                }
                return ShapePlace::Inside;
            case State::After: return ShapePlace::Outside;
        }
        return ShapePlace::Outside;
    }

private:
    enum class State : std::uint8_t { Before, InGroup, InTarget, After };

    bool is_counted_child(const xml::Event& e) const {
        if (e.kind != xml::EventKind::Start) return false;
        const std::string_view local = xml::local_name(e.name);
        if (kinds_ == GroupChildKinds::TextShapes) return local == "sp";
        return local != "grpSp" && is_shape_element_name(local);
    }

    std::uint64_t group_index_;
    std::uint64_t child_index_;
    GroupChildKinds kinds_;
    std::uint64_t groups_seen_ = 0;
    std::uint64_t children_seen_ = 0;
    std::uint64_t depth_ = 0;
    std::string_view target_name_;
    State state_ = State::Before;
};

// Counts the paragraphs of the addressed shape and tells whether events belong to the
// addressed one. Reset when the shape opens.
struct ParagraphCursor {
    std::uint64_t index = 0;
    std::uint64_t seen = 0;
    bool in_target = false;

    // At a paragraph that opens (a start tag, or a self-closing one where the edit counts
    // those): whether it is the addressed paragraph.
    bool open() {
        in_target = seen++ == index;
        return in_target;
    }
    void close() { in_target = false; }
};

}  // namespace velbrix
