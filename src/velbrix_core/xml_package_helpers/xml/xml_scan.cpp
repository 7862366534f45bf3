/*
 * Finds markup in part text by byte offsets and rewrites start tags from tokenizer events. The
 * byte searches build on find_bytes: find_tag_start adds the name boundary rule from
 * ends_tag_name, and find_element_end pairs nested elements of one name using two NextOccurrence
 * cursors that must be asked with growing offsets. The event helpers read what xml::Tokenizer
 * yields. The three start-tag rewriters merge attributes_of(start) with the requested changes and
 * then spell the tag again through build_start_tag.
 */
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"

namespace velbrix {

namespace {

// Qualified names as they appear in part text, for the byte scans; shape_locals holds the same
// five without the prefix, for events matched by local name.
constexpr std::array<std::string_view, 5> shape_tags = {"p:sp", "p:pic", "p:graphicFrame", "p:grpSp", "p:cxnSp"};
constexpr std::array<std::string_view, 5> shape_locals = {"sp", "pic", "graphicFrame", "grpSp", "cxnSp"};

bool is_unicode_space(std::uint32_t cp) {
    // Space and the ASCII controls tab through carriage return, then the Unicode spaces.
    if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D)) return true;
    switch (cp) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// The tag boundary rule: what follows a name must end it.
bool ends_tag_name(std::string_view text, std::size_t at) {
    // Text that stops right after a name leaves the tag unfinished, so the name counts as not
    // ended.
    if (at >= text.size()) return false;
    const char c = text[at];
    if (c == '/' || c == '>') return true;
    // A zero length means the bytes at `at` are not a valid UTF-8 sequence, and that does not end
    // a name either.
    const std::size_t len = utf8_sequence_length(text, at);
    return len != 0 && is_unicode_space(decode_code_point(text, at, len));
}

}  // namespace

namespace {

bool same_bytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// Offset of `needle` in `text` at or after `from`. Markup is full of "<", so a search by the
// first byte alone stops everywhere; this one compares the needle's first and last bytes at
// 16 positions at once and checks the rest only where both match (most searches here run
// over short slices, where setting up a general substring search costs more than the search).
std::size_t find_bytes(std::string_view text, std::string_view needle, std::size_t from) {
    constexpr auto npos = std::string_view::npos;
    if (from > text.size()) return npos;
    const std::size_t n = needle.size();
    // Computed only after the check above, so the subtraction cannot wrap.
    const std::size_t len = text.size() - from;
    // An empty needle matches at `from` itself.
    if (n == 0) return from;
    if (len < n) return npos;
    const char* const s = text.data() + from;
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    // Each pass tests the 16 candidate starts i..i+15. Loading at i+n-1 reads up to i+n+14, so the
    // condition keeps both loads inside the slice. With len 40 and n 4, passes run at i 0 and 16,
    // and i 32 fails 51 <= 40, so starts 32..36 go to the scalar loop.
    for (; i + n - 1 + 16 <= len; i += 16) {
        const __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_last, last))));
        while (mask != 0) {
            // The lowest set bit is the earliest candidate in this block where both the first and
            // last bytes match, so hits come back in offset order.
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            // The first byte is already known to match, so only bytes 1..n-1 are compared (this
            // rechecks the last byte).
            if (same_bytes(s + i + bit + 1, needle.data() + 1, n - 1)) return from + i + bit;
            mask &= mask - 1;
        }
    }
#endif
    // Picks up from the first start no SSE pass covered, or from 0 when SSE2 is absent.
    for (; i + n <= len; ++i)
        if (s[i] == needle.front() && same_bytes(s + i + 1, needle.data() + 1, n - 1)) return from + i;
    return npos;
}

bool is_tag_start_at(std::string_view text, std::size_t at, std::string_view name) {
    // compare clamps its count at the end of text, so a name cut short by the end of text fails to
    // match.
    return at < text.size() && text[at] == '<' && text.compare(at + 1, name.size(), name) == 0 &&
           ends_tag_name(text, at + 1 + name.size());
}

std::optional<std::size_t> find_tag_start(std::string_view text, std::size_t from, std::string_view name) {
    std::string needle;
    needle.reserve(name.size() + 1);
    needle += '<';
    needle += name;
    std::size_t at = from;
    while (at <= text.size()) {
        const auto hit = find_bytes(text, needle, at);
        if (hit == std::string_view::npos) return std::nullopt;
        // A hit such as "<p:spTree" for "p:sp" fails the boundary, and the search resumes one byte
        // later rather than past the needle.
        if (ends_tag_name(text, hit + needle.size())) return hit;
        at = hit + 1;
    }
    return std::nullopt;
}

// All five names start with "p:", so one walk over the "<p:" openings finds the earliest.
std::optional<ShapeStart> find_next_shape_start(std::string_view text, std::size_t from) {
    for (std::size_t at = find_bytes(text, "<p:", from); at != std::string_view::npos;
         at = find_bytes(text, "<p:", at + 1)) {
        // At one "<p:" the boundary rule lets at most one name match, so the order of shape_tags
        // does not change the result.
        for (std::string_view tag : shape_tags) {
            const std::size_t name_end = at + 1 + tag.size();
            if (text.compare(at + 1, tag.size(), tag) == 0 && ends_tag_name(text, name_end)) {
                return ShapeStart{at, tag};
            }
        }
    }
    return std::nullopt;
}

namespace {

// A short search text spelled from three pieces without allocating (longer ones go to the heap).
class Needle {
public:
    Needle(std::string_view a, std::string_view b, std::string_view c) {
        const std::size_t size = a.size() + b.size() + c.size();
        // Only a needle longer than the 64-byte buffer allocates.
        if (size > room_.size()) spill_.resize(size);
        char* const out = size > room_.size() ? spill_.data() : room_.data();
        std::memcpy(out, a.data(), a.size());
        std::memcpy(out + a.size(), b.data(), b.size());
        std::memcpy(out + a.size() + b.size(), c.data(), c.size());
        // The view points into this object's own storage. Copying is deleted because a copy would
        // still point at the original's bytes, and the view dies with the Needle.
        view_ = std::string_view(out, size);
    }
    Needle(const Needle&) = delete;
    Needle& operator=(const Needle&) = delete;

    [[nodiscard]] std::string_view view() const { return view_; }

private:
    std::array<char, 64> room_;
    std::string spill_;
    std::string_view view_;
};

// The next occurrence of one needle at or after a moving offset, searched again only once
// the walk has passed the occurrence it remembers: a walk that asks with growing offsets
// reads the text once.
class NextOccurrence {
public:
    NextOccurrence(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    std::size_t at_or_after(std::size_t from) {
        // A remembered hit at or after `from` is still the next one, and a remembered npos means
        // no later occurrence exists. Asking with a smaller offset than before can therefore
        // return a hit that skips earlier occurrences.
        if (!searched_ || (found_ != std::string_view::npos && found_ < from)) {
            found_ = find_bytes(text_, needle_, from);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view text_;
    std::string_view needle_;
    std::size_t found_ = std::string_view::npos;
    bool searched_ = false;
};

}  // namespace

std::optional<std::size_t> find_element_end(std::string_view text, std::size_t start, std::string_view name) {
    const Needle end_tag("</", name, ">");
    NextOccurrence closes(text, end_tag.view());
    NextOccurrence tag_closes(text, ">");
    // An empty-element tag is complete in itself.
    if (const std::size_t tag_close = tag_closes.at_or_after(start);
        tag_close != std::string_view::npos && text[tag_close - 1] == '/') {
        return tag_close + 1;
    }
    std::size_t depth = 1;
    // Starts searching just past "<" + name of the outer start tag.
    std::size_t at = start + 1 + name.size();
    while (true) {
        const std::size_t close = closes.at_or_after(at);
        if (close == std::string_view::npos) return std::nullopt;
        // Only a start before the next end tag matters, so the search for one stops there.
        if (const auto open = find_tag_start(text.substr(0, close), at, name)) {
            const std::size_t tag_close = tag_closes.at_or_after(*open);
            if (tag_close != std::string_view::npos && text[tag_close - 1] == '/') {
                at = tag_close + 1;  // an empty-element tag opens no level
            } else {
                ++depth;
                // A non-empty nested start adds a level, so the next end tag closes it instead of
                // the outer element.
                at = *open + 1 + name.size();
            }
            continue;
        }
        at = close + end_tag.view().size();
        if (--depth == 0) return at;
    }
}

std::optional<std::string_view> element_start_tag(std::string_view text, std::string_view name) {
    const auto start = find_tag_start(text, 0, name);
    if (!start) return std::nullopt;
    // The tag ends at the first ">" after its start, wherever that ">" falls.
    const auto close = text.find('>', *start);
    if (close == std::string_view::npos) return std::nullopt;
    return text.substr(*start, close - *start + 1);
}

std::optional<std::string_view> attribute_value(std::string_view tag, std::string_view name) {
    // Builds `name="`, so only double-quoted values are found, and the name is matched as a plain
    // substring.
    const Needle needle("", name, "=\"");
    const auto at = tag.find(needle.view());
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t value_start = at + needle.view().size();
    const auto close = tag.find('"', value_start);
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(value_start, close - value_start);
}

std::optional<std::uint64_t> parse_u64(std::string_view digits) {
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // value*10+d fits exactly when value <= (UINT64_MAX-d)/10 under integer division, so the
        // product is never formed once it would wrap.
        if (value > (UINT64_MAX - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

Result<std::string> insert_before(std::string_view bytes, std::string_view marker, std::string_view insertion) {
    // The search and the insertion work on the lossily decoded text, not on the given bytes.
    std::string text = decode_utf8_lossy(bytes);
    // rfind places the insertion before the last marker, which suits a closing tag at the end of a
    // part.
    const auto at = text.rfind(marker);
    if (at == std::string::npos) return failure(Message::ClosingMarkerMissing, {marker});
    text.insert(at, insertion);
    return text;
}

Result<std::string> insert_before_or_refuse(std::string_view text, std::string_view marker,
                                            std::string_view insertion, Message missing) {
    auto inserted = insert_before(text, marker, insertion);
    // Whatever insert_before failed with is replaced by the caller's message, without the marker
    // as an argument.
    if (!inserted) return failure(missing);
    return inserted;
}

std::string replace_element(std::string_view text, std::string_view name, std::string_view replacement) {
    // Unlike find_tag_start, this plain search applies no name boundary rule.
    const auto start = text.find(fill("<{}", {name}));
    if (start == std::string_view::npos) return std::string(text);
    const auto end = find_element_end(text, start, name);
    if (!end) return std::string(text);
    std::string out;
    out.reserve(text.size() + replacement.size());
    out.append(text.substr(0, start));
    out.append(replacement);
    out.append(text.substr(*end));
    return out;
}

bool has_element(std::string_view bytes, std::string_view local) {
    xml::Tokenizer tokenizer(bytes);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return false;
        if (event->is_tag_open() && xml::local_name(event->name) == local) return true;
    }
}

bool is_shape_element_name(std::string_view local) {
    for (std::string_view name : shape_locals) {
        if (name == local) return true;
    }
    return false;
}

Result<void> skip_current_element(xml::Tokenizer& tokenizer) {
    std::size_t depth = 1;
    while (depth > 0) {
        auto event = tokenizer.next();
        // Tokenizer errors pass through unchanged.
        if (!event) return pass(event);
        switch (event->kind) {
            // Empty events are left to the default case because they open no level.
            case xml::EventKind::Start: ++depth; break;
            case xml::EventKind::End: --depth; break;
            case xml::EventKind::Eof: return failure(Message::XmlEndWhileSkipping);
            default: break;
        }
    }
    return {};
}

std::string_view normalized_text(const xml::Event& text_event, std::string& scratch) {
    const std::string_view raw = text_event.body;
    // Without a carriage return the event's own bytes are returned and scratch is left untouched.
    if (raw.find('\r') == std::string_view::npos) return raw;
    scratch.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            scratch += '\n';
            // CRLF becomes one LF, so "a\r\nb\rc" becomes "a\nb\nc". The returned view is valid
            // only while scratch stays unchanged.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            scratch += raw[i];
        }
    }
    return scratch;
}

std::optional<std::string> xml_reference_content(const xml::Event& reference_event) {
    // Both known entities and character references decode here.
    if (auto decoded = xml::decode_references(reference_event.raw)) return decoded;
    // Other entities are spelled again from the name, so the text keeps the reference.
    return fill("&{};", {reference_event.name});
}

std::optional<std::uint64_t> extract_shape_id_from_event(const xml::Event& start) {
    if (xml::local_name(start.name) != "cNvPr") return std::nullopt;
    // The Local match accepts both "id" and a prefixed one such as "r:id". An absent or
    // undecodable value is "", and parse_u64 rejects it.
    return parse_u64(xml::decoded_value(xml::attribute(start, "id", xml::NameMatch::Local)));
}

namespace {

// Writes one rebuilt start tag: `name`, the attributes, and the original terminator.
std::string build_start_tag(const xml::Event& start, const std::vector<std::pair<std::string_view, std::string>>& attrs) {
    std::string out;
    // Spaces between attributes and before "/>" are not kept. Every value is written between
    // double quotes, and the terminator follows the event kind.
    out.reserve(start.raw.size() + 32);
    out += '<';
    out += start.name;
    for (const auto& [name, value] : attrs) {
        out += ' ';
        out += name;
        out += "=\"";
        out += value;
        out += '"';
    }
    out += start.kind == xml::EventKind::Empty ? "/>" : ">";
    return out;
}

// An existing attribute's value as it will be written between double quotes.
std::string requoted(const xml::Attribute& a) {
    // Only a value that was single-quoted can hold a '"'. For title='say "hi"' that gives say
    // &quot;hi&quot;.
    if (a.quote == '"') return std::string(a.raw_value);
    std::string out;
    for (char c : a.raw_value) {
        if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// What the optional rewriter does with one existing attribute.
enum class Action { Keep, Replace, Drop };

}  // namespace

std::string with_raw_attributes(const xml::Event& start, const std::vector<std::string_view>& drop,
                                const std::vector<RawAttribute>& set) {
    std::vector<bool> used(set.size(), false);
    std::vector<std::pair<std::string_view, std::string>> attrs;
    for (const xml::Attribute& a : xml::attributes_of(start)) {
        bool dropped = false;
        // A drop matches the qualified name exactly. A dropped name is not offered to `set`, so a
        // set entry of the same name is appended at the end.
        for (std::string_view d : drop) dropped = dropped || d == a.name;
        if (dropped) continue;
        std::string value = requoted(a);
        // Each set entry replaces at most one existing attribute (the first unused match), and its
        // value is written unescaped.
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (!used[i] && set[i].name == a.name) {
                value = set[i].value;
                used[i] = true;
                break;
            }
        }
        attrs.emplace_back(a.name, std::move(value));
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        // Set entries matching no existing attribute follow the kept ones, in set order.
        if (!used[i]) attrs.emplace_back(set[i].name, set[i].value);
    }
    return build_start_tag(start, attrs);
}

std::string rewrite_event_optional_attributes(const xml::Event& start, const std::vector<OptionalAttribute>& set) {
    std::vector<bool> used(set.size(), false);
    std::vector<std::pair<std::string_view, std::string>> attrs;
    for (const xml::Attribute& a : xml::attributes_of(start)) {
        Action action = Action::Keep;
        std::string value;
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (!used[i] && set[i].name == a.name) {
                used[i] = true;
                // A set entry with no value removes the attribute, and one with a value replaces
                // it escaped for an attribute.
                action = set[i].value ? Action::Replace : Action::Drop;
                if (set[i].value) append_escaped(value, *set[i].value, EscapeContext::Attribute);
                break;
            }
        }
        if (action == Action::Drop) continue;
        attrs.emplace_back(a.name, action == Action::Replace ? std::move(value) : requoted(a));
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        // A removal that matched nothing adds nothing.
        if (!used[i] && set[i].value) {
            std::string value;
            append_escaped(value, *set[i].value, EscapeContext::Attribute);
            attrs.emplace_back(set[i].name, std::move(value));
        }
    }
    return build_start_tag(start, attrs);
}

std::string rewrite_event_attributes(const xml::Event& start, const std::vector<RawAttribute>& set) {
    std::vector<OptionalAttribute> optional;
    optional.reserve(set.size());
    // Every entry carries a value, so each one either replaces an attribute or is appended. None
    // is removed.
    for (const RawAttribute& a : set) optional.push_back(OptionalAttribute{a.name, a.value});
    return rewrite_event_optional_attributes(start, optional);
}

}  // namespace velbrix
