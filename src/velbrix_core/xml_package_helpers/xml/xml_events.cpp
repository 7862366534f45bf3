/*
 * Tokenizes XML text into a stream of events without building a tree, and writes events back out
 * as text. Tokenizer::next looks at the byte under its position and dispatches to a reader for
 * markup, a reference or text. Each event holds views into the source, so the source must outlive
 * the events. A stack of open element names makes each end tag match its start tag, and a mismatch
 * is an error. Attribute reading, reference decoding and name matching work on the views an event
 * holds, and EventWriter rebuilds text from names and raw attribute values.
 */
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_escape.hpp"

namespace velbrix::xml {

namespace {

constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a tag or attribute name.
constexpr bool ends_name(char c) { return is_space(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

// What a byte is to the scan of a tag, looked up once per byte: the scan reads every byte of
// every tag.
enum class TagByte : std::uint8_t { Plain, Quote, Close, Open };

struct TagByteClass {
    bool ends_name;
    TagByte kind;
};

// Built at compile time, so that read_tag classifies each byte with a single lookup. '<' and '>'
// both end a name and also have their own kinds.
constexpr std::array<TagByteClass, 256> tag_bytes = [] {
    std::array<TagByteClass, 256> classes{};
    for (std::size_t b = 0; b < classes.size(); ++b) {
        const char c = static_cast<char>(b);
        classes[b].ends_name = ends_name(c);
        classes[b].kind = c == '"' || c == '\'' ? TagByte::Quote
                          : c == '>'             ? TagByte::Close
                          : c == '<'             ? TagByte::Open
                                                 : TagByte::Plain;
    }
    return classes;
}();

const TagByteClass& tag_byte(char c) { return tag_bytes[static_cast<unsigned char>(c)]; }

std::string_view skip_spaces(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    return s.substr(i);
}

// Checks the remaining length first, so compare never reads past the end; `at` must be no greater
// than s.size().
bool starts_with(std::string_view s, std::size_t at, std::string_view prefix) {
    return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

struct NamedEntity {
    std::string_view name;
    char value;
};
// Only the five predefined XML entities; any other name makes decode_references fail.
constexpr NamedEntity named_entities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

// The character a numeric reference body ("#65", "#x41") names, if it is a valid one.
std::optional<std::uint32_t> parse_char_reference(std::string_view body) {
    // Example: for "#x41", the hex digits are "41", giving 4*16+1 = 65. "#X41" is not read as hex,
    // because 'X' is not 'x', so the digit check fails on 'X'.
    if (body.size() < 2 || body[0] != '#') return std::nullopt;
    const bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // At most eight digits keeps the value within 32 bits before the range check: eight hex digits
    // fit exactly, and eight decimal digits stay below 10^8.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    // Zero, values past U+10FFFF and surrogate halves are not characters, so they fail the same
    // way a malformed body does.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

}  // namespace

// Everything before the last colon; a name with no colon has the empty prefix.
std::string_view element_prefix(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? std::string_view{} : qualified.substr(0, colon);
}

std::optional<Attribute> AttributeReader::next() {
    while (true) {
        rest_ = skip_spaces(rest_);
        if (rest_.empty()) return std::nullopt;
        std::size_t i = 0;
        while (i < rest_.size() && !ends_name(rest_[i]) && rest_[i] != '"' && rest_[i] != '\'') ++i;
        const std::string_view name = rest_.substr(0, i);
        std::string_view after = skip_spaces(rest_.substr(i));
        // Tokens that are not name=value are skipped. When the first byte itself ends a name, one
        // byte is dropped so the loop always advances. Example: for "/ a=\"1\"", '/' gives an
        // empty name, one byte is dropped, and the next pass reads a.
        if (name.empty() || after.empty() || after[0] != '=') {
            // Not name="value": skip this token and try again from the next one.
            rest_ = rest_.substr(i == 0 ? 1 : i);
            continue;
        }
        after = skip_spaces(after.substr(1));
        // An unquoted value is not taken; scanning resumes at it, so its bytes are read as the
        // next tokens.
        if (after.empty() || (after[0] != '"' && after[0] != '\'')) {
            rest_ = after;
            continue;
        }
        const char quote = after[0];
        const auto close = after.find(quote, 1);
        // An unclosed quote ends the reading, and no later attributes of this tag are returned.
        if (close == std::string_view::npos) {
            rest_ = {};
            return std::nullopt;
        }
        rest_ = after.substr(close + 1);
        // The value is the bytes between the quotes, with references still in place; decoded_value
        // decodes them.
        return Attribute{name, after.substr(1, close - 1), quote};
    }
}

std::vector<Attribute> attributes_of(const Event& e) {
    std::vector<Attribute> out;
    AttributeReader reader(e);
    while (auto a = reader.next()) out.push_back(*a);
    return out;
}

bool name_matches(std::string_view qualified, std::string_view name, NameMatch match) {
    switch (match) {
        case NameMatch::Qualified: return qualified == name;
        case NameMatch::Local: return local_name(qualified) == name;
        case NameMatch::Prefixed:
            // Prefixed requires a non-empty prefix: "r:id" matches "id", while "id" and "xid" do
            // not.
            return qualified.size() > name.size() && qualified.ends_with(name) &&
                   qualified[qualified.size() - name.size() - 1] == ':';
    }
    return false;
}

std::optional<std::string_view> attribute(const Event& tag, std::string_view name, NameMatch match) {
    AttributeReader reader(tag);
    while (auto a = reader.next())
        if (name_matches(a->name, name, match)) return a->raw_value;
    return std::nullopt;
}

// An absent attribute and a value with an undecodable reference both give the empty string.
std::string decoded_value(std::optional<std::string_view> raw) {
    if (!raw) return {};
    return decode_references(*raw).value_or(std::string());
}

// Example: "a&amp;b&#x41;" becomes "a&bA". A '&' with no later ';', or an unknown entity name,
// makes the whole value fail.
std::optional<std::string> decode_references(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        // The body runs to the next ';' even past another '&', so "a&b&amp;" yields the body
        // "b&amp" and fails.
        const auto semi = raw.find(';', amp + 1);
        if (semi == std::string_view::npos) return std::nullopt;
        const std::string_view body = raw.substr(amp + 1, semi - amp - 1);
        if (auto cp = parse_char_reference(body)) {
            append_utf8(out, *cp);
        } else {
            bool known = false;
            for (const auto& entity : named_entities) {
                if (entity.name == body) {
                    out += entity.value;
                    known = true;
                    break;
                }
            }
            if (!known) return std::nullopt;
        }
        i = semi + 1;
    }
    return out;
}

std::unexpected<VelbrixError> Tokenizer::error_at(Message id, std::size_t at) const {
    // The byte offset is passed to the message as a decimal argument.
    return failure(id, {dec(at)});
}

Result<Event> Tokenizer::next() {
    // Position stays at the end, so every later call returns Eof again.
    if (pos_ >= text_.size()) return Event{EventKind::Eof, {}, {}, {}, {}};
    const char c = text_[pos_];
    if (c == '<') return read_markup();
    if (c == '&') return read_reference();
    return read_text();
}

// A text event stops before the next '<' or '&', so references arrive as their own events. The '&'
// search is limited to the bytes before the '<'. The raw text is also given as the body,
// undecoded.
Event Tokenizer::read_text() {
    const std::size_t start = pos_;
    const char* base = text_.data();
    const std::size_t n = text_.size();
    const void* lt = std::memchr(base + start, '<', n - start);
    const std::size_t stop_lt = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - base) : n;
    const void* amp = std::memchr(base + start, '&', stop_lt - start);
    const std::size_t stop = amp ? static_cast<std::size_t>(static_cast<const char*>(amp) - base) : stop_lt;
    pos_ = stop;
    const std::string_view raw = text_.substr(start, stop - start);
    return Event{EventKind::Text, raw, {}, {}, raw};
}

Result<Event> Tokenizer::read_reference() {
    const std::size_t start = pos_;
    std::size_t i = start + 1;
    // The scan for ';' is bounded in length and allows only name bytes, '#' and non-ASCII bytes. A
    // stray '&' in long text is therefore reported at the '&' itself.
    while (i < text_.size() && i - start <= 64) {
        const char c = text_[i];
        if (c == ';') break;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' ||
                        c == '_' || c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
        if (!ok) return error_at(Message::XmlReferenceUnterminated, start);
        ++i;
    }
    // i == start + 1 rejects "&;", whose name is empty.
    if (i >= text_.size() || text_[i] != ';' || i == start + 1) {
        return error_at(Message::XmlReferenceUnterminated, start);
    }
    pos_ = i + 1;
    const std::string_view raw = text_.substr(start, pos_ - start);
    // The name is the body between '&' and ';', such as "amp" or "#x41"; decoding is left to the
    // caller.
    return Event{EventKind::Reference, raw, raw.substr(1, raw.size() - 2), {}, {}};
}

Result<Event> Tokenizer::read_markup() {
    // A '<' as the last byte cannot start any markup.
    if (pos_ + 1 >= text_.size()) return error_at(Message::XmlEndAfterOpen, pos_);
    const char c = text_[pos_ + 1];
    if (c == '/') return read_end_tag();
    if (c == '!') return read_bang();
    if (c == '?') return read_instruction();
    return read_tag();
}

Result<Event> Tokenizer::read_tag() {
    const std::size_t start = pos_;
    std::size_t i = start + 1;
    while (i < text_.size() && !tag_byte(text_[i]).ends_name) ++i;
    const std::string_view name = text_.substr(start + 1, i - start - 1);
    if (name.empty()) return error_at(Message::XmlElementNameMissing, start);
    const std::size_t attrs_start = i;
    // Find the closing '>' outside quoted attribute values.
    for (; i < text_.size(); ++i) {
        const char c = text_[i];
        const TagByte kind = tag_byte(c).kind;
        if (kind == TagByte::Plain) continue;
        if (kind == TagByte::Close) break;
        // A bare '<' inside a tag is an error, which catches a tag missing its '>' before the next
        // tag.
        if (kind == TagByte::Open) return error_at(Message::XmlOpenInsideTag, i);
        while (++i < text_.size() && text_[i] != c) {
        }
        // An unclosed quote reaches the end of the input, which is reported as the end inside a
        // tag.
        if (i >= text_.size()) break;
    }
    if (i >= text_.size()) return error_at(Message::XmlEndInsideTag, start);
    // Example: in "<a/>", the name stops at '/', so attrs_start is that '/'. The tag is empty, and
    // its attribute view is "".
    const bool empty = text_[i - 1] == '/' && i - 1 >= attrs_start;
    const std::size_t attrs_end = empty ? i - 1 : i;
    pos_ = i + 1;
    Event e{empty ? EventKind::Empty : EventKind::Start, text_.substr(start, pos_ - start), name,
            text_.substr(attrs_start, attrs_end - attrs_start), {}};
    // Only start tags are pushed, and read_end_tag pops them; the pushed name is a view into the
    // source.
    if (!empty) open_.push_back(name);
    return e;
}

Result<Event> Tokenizer::read_end_tag() {
    const std::size_t start = pos_;
    // The end tag runs to the first '>'. Trailing whitespace is cut from the name, so "</a:p >"
    // matches "a:p".
    const auto close = text_.find('>', start + 2);
    if (close == std::string_view::npos) return error_at(Message::XmlEndInsideEndTag, start);
    std::string_view name = text_.substr(start + 2, close - start - 2);
    while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
    if (open_.empty()) return failure(Message::XmlEndTagUnmatched, {name, dec(start)});
    // An end tag must name the innermost open element exactly, prefix included. On a mismatch,
    // both the position and the stack stay as they were.
    if (open_.back() != name) {
        return failure(Message::XmlEndTagMismatched, {open_.back(), name, dec(start)});
    }
    open_.pop_back();
    pos_ = close + 1;
    return Event{EventKind::End, text_.substr(start, pos_ - start), name, {}, {}};
}

Result<Event> Tokenizer::read_delimited(EventKind kind, std::string_view open, std::string_view close) {
    const std::size_t start = pos_;
    // The search for the close starts after the opening delimiter, so in "<!-->" the "--" of the
    // opening is never taken as a close.
    const auto end = text_.find(close, start + open.size());
    if (end == std::string_view::npos) return error_at(Message::XmlEndInsideMarkup, start);
    pos_ = end + close.size();
    const std::string_view body = text_.substr(start + open.size(), end - start - open.size());
    return Event{kind, text_.substr(start, pos_ - start), {}, {}, body};
}

Result<Event> Tokenizer::read_bang() {
    if (starts_with(text_, pos_, "<!--")) return read_delimited(EventKind::Comment, "<!--", "-->");
    if (starts_with(text_, pos_, "<![CDATA[")) return read_delimited(EventKind::CData, "<![CDATA[", "]]>");
    if (starts_with(text_, pos_, "<!DOCTYPE")) {
        // The document type may hold an internal subset in brackets with '>' inside.
        const std::size_t start = pos_;
        std::size_t i = start + 9;
        int brackets = 0;
        char quote = 0;
        // Quotes are tracked, so a bracket or '>' inside a quoted literal does not count. The body
        // is everything after "<!DOCTYPE" up to the closing '>'.
        for (; i < text_.size(); ++i) {
            const char c = text_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                break;
            }
        }
        if (i >= text_.size()) return error_at(Message::XmlEndInsideDocType, start);
        pos_ = i + 1;
        return Event{EventKind::DocType, text_.substr(start, pos_ - start), {}, {}, text_.substr(start + 9, i - start - 9)};
    }
    // Any other "<!" form is an error.
    return error_at(Message::XmlMarkupUnknown, pos_);
}

Result<Event> Tokenizer::read_instruction() {
    auto e = read_delimited(EventKind::Instruction, "<?", "?>");
    if (!e) return e;
    std::size_t i = 0;
    while (i < e->body.size() && !is_space(e->body[i])) ++i;
    e->name = e->body.substr(0, i);
    if (e->name == "xml") e->kind = EventKind::Declaration;
    // pos_ minus the event's length points back at the "<?" for the error offset.
    if (e->name.empty()) return error_at(Message::XmlInstructionTargetMissing, pos_ - e->raw.size());
    return e;
}

// Text is escaped for character data: '&', the angle brackets and both quotes become entity
// references.
void EventWriter::write_text(std::string_view text) { append_escaped(out_, text, EscapeContext::Text); }

// Attribute values are written raw between their original quote character, so they must already be
// escaped for that quote.
void EventWriter::write_start(std::string_view name, const std::vector<Attribute>& attrs, bool empty) {
    out_ += '<';
    out_ += name;
    for (const Attribute& a : attrs) {
        out_ += ' ';
        out_ += a.name;
        out_ += '=';
        out_ += a.quote;
        out_ += a.raw_value;
        out_ += a.quote;
    }
    out_ += empty ? "/>" : ">";
}

void EventWriter::write_end(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
}

}  // namespace velbrix::xml
