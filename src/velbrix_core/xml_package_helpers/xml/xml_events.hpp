#pragma once
// A zero-copy XML pull tokenizer and its event writer.
//
// Every event carries a view of its exact source bytes, so an event written back unchanged
// reproduces the input byte for byte (a byte-order mark, CRLF line ends, any prefixes, the
// quoting of attributes). End-tag names are checked against the open start tags; text is
// never unescaped: entity and character references are events of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/messages.hpp"

namespace velbrix::xml {

enum class EventKind : std::uint8_t {
    Start,        // <name attrs>
    End,          // </name>
    Empty,        // <name attrs/>
    Text,         // character data between markup, references excluded
    Reference,    // &name; or &#...;
    CData,        // <![CDATA[...]]>
    Comment,      // <!--...-->
    Instruction,  // <?target ...?>
    Declaration,  // <?xml ...?>
    DocType,      // <!DOCTYPE ...>
    Eof,
};

struct Event {
    EventKind kind = EventKind::Eof;
    std::string_view raw;    // the event's exact source bytes
    std::string_view name;   // qualified name of a tag; reference name without & and ;
    std::string_view attrs;  // Start/Empty: bytes between the name and ">" or "/>"
    std::string_view body;   // Text: the text; CData/Comment/Instruction/DocType: the inner bytes

    [[nodiscard]] bool is_tag_open() const { return kind == EventKind::Start || kind == EventKind::Empty; }
};

// The part of a qualified name after its last ":" (or the whole name). Read for every tag,
// so written here to inline: names are short, and the walk back is a few bytes.
[[nodiscard]] inline std::string_view local_name(std::string_view qualified) {
    for (std::size_t i = qualified.size(); i-- > 0;)
        if (qualified[i] == ':') return qualified.substr(i + 1);
    return qualified;
}
// The part before the last ":", or "".
[[nodiscard]] std::string_view element_prefix(std::string_view qualified);

struct Attribute {
    std::string_view name;
    std::string_view raw_value;  // between the quotes, not decoded
    char quote = '"';
};

// Walks the attributes of a start or empty-element tag in order. An attribute that cannot be
// parsed is skipped; where the rest of the tag cannot be resynchronised, the walk ends.
class AttributeReader {
public:
    explicit AttributeReader(std::string_view attrs) : rest_(attrs) {}
    explicit AttributeReader(const Event& e) : rest_(e.attrs) {}
    [[nodiscard]] std::optional<Attribute> next();

private:
    std::string_view rest_;
};

// Attributes of a tag, all at once.
[[nodiscard]] std::vector<Attribute> attributes_of(const Event& e);

// How a lookup names an attribute: as written ("r:id"), by its local name ("id" finds "id"
// and "r:id"), or by the local name after a prefix ("id" finds "r:id" but not "id").
enum class NameMatch : std::uint8_t { Qualified, Local, Prefixed };

// Whether an attribute's qualified name is `name` under that rule.
[[nodiscard]] bool name_matches(std::string_view qualified, std::string_view name, NameMatch match);

// The raw value (between the quotes, references not decoded) of the tag's first attribute of
// that name; nothing when it has none. The one lookup of a single attribute: walks over
// several attributes at once use AttributeReader.
[[nodiscard]] std::optional<std::string_view> attribute(const Event& tag, std::string_view name,
                                                        NameMatch match = NameMatch::Qualified);

// An attribute's value with its references decoded; "" when it is absent or holds an unknown
// or malformed reference.
[[nodiscard]] std::string decoded_value(std::optional<std::string_view> raw);

// Decodes entity and character references of an attribute value or text. Nothing when a
// reference is unknown or malformed.
[[nodiscard]] std::optional<std::string> decode_references(std::string_view raw);

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // The next event; Eof at the end of input (also with elements still open). A malformed
    // construct is an Xml error naming the problem and its byte offset.
    [[nodiscard]] Result<Event> next();

    [[nodiscard]] std::size_t offset() const { return pos_; }
    [[nodiscard]] std::size_t depth() const { return open_.size(); }
    [[nodiscard]] std::string_view source() const { return text_; }

private:
    Result<Event> read_markup();
    Result<Event> read_tag();
    Result<Event> read_end_tag();
    Result<Event> read_bang();
    Result<Event> read_instruction();
    Result<Event> read_reference();
    Event read_text();
    Result<Event> read_delimited(EventKind kind, std::string_view open, std::string_view close);
    // The Xml error `id`, its position filled in.
    std::unexpected<VelbrixError> error_at(Message id, std::size_t at) const;

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> open_;  // names of the open start tags
};

// Writes events back as text. An untouched event is copied from its source bytes; new
// markup is built here, and only here is text escaped.
class EventWriter {
public:
    explicit EventWriter(std::size_t reserve = 0) { out_.reserve(reserve); }

    void write(const Event& e) { out_ += e.raw; }
    void write_raw(std::string_view markup) { out_ += markup; }
    // Text content with the five XML special characters escaped.
    void write_text(std::string_view text);
    // A start (or, with `empty`, an empty-element) tag: values are written as given.
    void write_start(std::string_view name, const std::vector<Attribute>& attrs, bool empty = false);
    void write_end(std::string_view name);

    [[nodiscard]] std::string& text() { return out_; }
    [[nodiscard]] std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Calls `visit` with every start and empty-element tag of `text` in document order, up to its
// end or the first malformed markup: for scans that collect what they find and never fail.
template <class Visit>
void for_each_open_tag(std::string_view text, Visit&& visit) {
    Tokenizer tokenizer(text);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == EventKind::Eof) return;
        if (event->is_tag_open()) visit(*event);
    }
}

}  // namespace velbrix::xml
