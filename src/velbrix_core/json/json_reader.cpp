/*
 * Reads JSON text in place, one value at a time, for the typed readers of the header. The cursor
 * keeps the offset, the number of open containers and two reused string buffers. A container is
 * entered with open() after peek() has seen its bracket, and left when next_item or next_key
 * consumes the closing bracket, which also lowers the depth. Strings, numbers and literals are
 * decoded straight from the text, while unwanted arrays and objects are walked by skip() for their
 * syntax only. Every error is a message followed by a line and column, which are computed from an
 * offset only when an error is built.
 */
#include "velbrix_core/json/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/json/json_escapes.hpp"

namespace velbrix::json {

namespace {

// open() checks this limit before raising the depth. With 128 containers open a 129th may still
// open, but a 130th fails.
constexpr std::size_t max_depth = 128;

// Only JSON white space is skipped; any other byte, such as a form feed, is not.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Integers of both signs are described as "integer". Numbers are shown by their source text, so a
// value past 64 bits appears as written, and echoed() cuts long texts. The return after the switch
// covers a kind outside the enumerators.
std::string describe(const Scalar& value) {
    switch (value.kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return value.boolean ? "boolean `true`" : "boolean `false`";
        case Kind::Unsigned:
        case Kind::Signed: return "integer `" + echoed(value.number) + "`";
        case Kind::Float: return "floating point `" + echoed(value.number) + "`";
        case Kind::String: return "string \"" + echoed(value.text) + "\"";
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

// ---- the cursor -------------------------------------------------------------------------

Position Cursor::position(std::size_t offset) const {
    const std::string_view read = text_.substr(0, std::min(offset, text_.size()));
    Position where;
    where.line = 1 + static_cast<std::uint64_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t line_start = read.rfind('\n');
    where.column = line_start == std::string_view::npos ? read.size() : read.size() - line_start - 1;
    return where;
}

Error Cursor::at(std::string message, std::size_t offset) const {
    const Position where = position(offset);
    return message + " at line " + std::to_string(where.line) + " column " + std::to_string(where.column);
}

// Type and value errors point just past the offending value, which the caller has already read
// through scalar().
Error Cursor::invalid_type(const Scalar& value, std::string_view expected) const {
    return at("invalid type: " + describe(value) + ", expected " + std::string(expected), value.end);
}

Error Cursor::invalid_value(const Scalar& value, std::string_view expected) const {
    return at("invalid value: " + describe(value) + ", expected " + std::string(expected), value.end);
}

// A syntax error: reported at the offending character.
Error Cursor::fail(std::string_view what) { return at(std::string(what), std::min(pos_ + 1, text_.size())); }

void Cursor::skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

// '\0' is also returned for a NUL byte inside the text. scalar() tells the two cases apart by the
// offset.
char Cursor::peek() {
    skip_space();
    return pos_ < text_.size() ? text_[pos_] : '\0';
}

std::expected<void, Error> Cursor::finish() {
    skip_space();
    if (pos_ < text_.size()) return std::unexpected(fail("trailing characters"));
    return {};
}

// Expects pos_ on the bracket that peek() found, and steps over that byte without checking it.
std::expected<void, Error> Cursor::open() {
    if (depth_ > max_depth) return std::unexpected(fail("recursion limit exceeded"));
    ++depth_;
    ++pos_;
    return {};
}

// No comma is wanted before the first item, but every later item needs one. A ']' right after a
// comma is not caught here; the caller's value read then refuses it. Closing the array undoes the
// depth that open() added.
std::expected<bool, Error> Cursor::next_item(bool first) {
    skip_space();
    if (pos_ >= text_.size()) return std::unexpected(fail(first ? "EOF while parsing a value" : "EOF while parsing a list"));
    const char c = text_[pos_];
    if (c == ']') {
        ++pos_;
        --depth_;
        return false;
    }
    if (first) return true;
    if (c != ',') return std::unexpected(fail("expected `,` or `]`"));
    ++pos_;
    return true;
}

std::expected<std::optional<std::string_view>, Error> Cursor::next_key(bool first) {
    skip_space();
    // At the end of the text right after '{', this check does not apply, and the key check below
    // reports "key must be a string" instead.
    if (pos_ >= text_.size() && !first) return std::unexpected(fail("EOF while parsing an object"));
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        --depth_;
        return std::optional<std::string_view>{};
    }
    // When first is false, the end-of-text check above guarantees that pos_ is in range here.
    if (!first) {
        if (text_[pos_] != ',') return std::unexpected(fail("expected `,` or `}`"));
        ++pos_;
        skip_space();
    }
    if (pos_ >= text_.size() || text_[pos_] != '"') return std::unexpected(fail("key must be a string"));
    // A key without escapes is a view of the text; one with escapes is decoded into key_.
    std::string_view key;
    const std::size_t start = pos_ + 1;
    std::size_t end = start;
    // Fast path: a run to the closing quote with no backslash or control byte is returned as a
    // view of the text, without copying.
    while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' && static_cast<unsigned char>(text_[end]) >= 0x20)
        ++end;
    if (end < text_.size() && text_[end] == '"') {
        key = text_.substr(start, end - start);
        pos_ = end + 1;
    } else {
        // Otherwise the key is decoded again from its opening quote, where pos_ still stands, into
        // key_. The next escaped key reuses that buffer, which is why the returned view lasts only
        // until then.
        key_.clear();
        if (auto read = read_string(key_); !read) return pass(read);
        key = key_;
    }
    skip_space();
    if (pos_ >= text_.size() || text_[pos_] != ':') return std::unexpected(fail("expected `:`"));
    ++pos_;
    return std::optional<std::string_view>{key};
}

// Uses next_key(false), so it must be called after at least one member's value; this is why skip()
// reads an object's first member itself.
std::expected<void, Error> Cursor::skip_members() {
    for (;;) {
        auto key = next_key(false);
        if (!key) return pass(key);
        if (!*key) return {};
        if (auto skipped = skip(); !skipped) return skipped;
    }
}

// `read` items have already been passed, and the count returned includes them. Example: in [1,2,3]
// after one item, skip_items(1) passes 2 and 3 and returns 3.
std::expected<std::size_t, Error> Cursor::skip_items(std::size_t read) {
    for (;; ++read) {
        auto more = next_item(read == 0);
        if (!more) return pass(more);
        if (!*more) return read;
        if (auto skipped = skip(); !skipped) return pass(skipped);
    }
}

// Recursion through skip_items and skip_members is bounded by the depth limit in open().
std::expected<void, Error> Cursor::skip() {
    const char next = peek();
    if (next == '[') {
        if (auto opened = open(); !opened) return opened;
        auto length = skip_items(0);
        if (!length) return pass(length);
        return {};
    }
    if (next == '{') {
        if (auto opened = open(); !opened) return opened;
        // The first key goes through next_key(true) so that an empty object closes at once and no
        // comma is required before it.
        auto key = next_key(true);
        if (!key) return pass(key);
        if (!*key) return {};
        if (auto skipped = skip(); !skipped) return skipped;
        return skip_members();
    }
    if (next == '"') {
        // A skipped string is still decoded into the reused scratch_ buffer so that its escapes
        // and control bytes are checked.
        scratch_.clear();
        return read_string(scratch_);
    }
    auto value = scalar();
    if (!value) return pass(value);
    return {};
}

// Expects pos_ on the opening quote, where peek() leaves it.
std::expected<std::string, Error> Cursor::string() {
    std::string out;
    if (auto read = read_string(out); !read) return pass(read);
    return out;
}

// Whatever the branch, `end` records the offset just past the value, which the error helpers
// report.
std::expected<Scalar, Error> Cursor::scalar() {
    Scalar value;
    const char next = peek();
    std::expected<void, Error> read;
    switch (next) {
        case '[':
        case '{':
            value.kind = next == '[' ? Kind::Array : Kind::Object;
            read = skip();
            break;
        case '"':
            value.kind = Kind::String;
            read = read_string(value.text);
            break;
        case 't': read = read_literal("true", value); break;
        case 'f': read = read_literal("false", value); break;
        case 'n': read = read_literal("null", value); break;
        // '\0' at the end of the text means EOF. A NUL byte inside the text falls through to
        // read_number, which refuses it with "expected value".
        case '\0':
            if (pos_ >= text_.size()) return std::unexpected(fail("EOF while parsing a value"));
            [[fallthrough]];
        default: read = read_number(value); break;
    }
    if (!read) return pass(read);
    value.end = pos_;
    return value;
}

// Only the word's own bytes are compared, so "trueX" reads as true and leaves X to the next read,
// such as finish() or a separator check.
std::expected<void, Error> Cursor::read_literal(std::string_view word, Scalar& value) {
    if (text_.substr(pos_, word.size()) != word) return std::unexpected(fail("expected value"));
    pos_ += word.size();
    value.kind = word == "null" ? Kind::Null : Kind::Boolean;
    value.boolean = word == "true";
    return {};
}

// The scan is loose: it takes digits and any '.', 'e' or 'E', and a sign only after one of those.
// from_chars must then consume the whole run, so "1.2.3" is refused as "invalid number".
std::expected<void, Error> Cursor::read_number(Scalar& value) {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    bool fraction = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c >= '0' && c <= '9') ++pos_;
        else if (c == '.' || c == 'e' || c == 'E' || ((c == '+' || c == '-') && fraction)) fraction = true, ++pos_;
        else break;
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    if (digits.empty() || digits == "-") return std::unexpected(fail("expected value"));
    value.number = digits;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // Integer text is parsed as i64 when negative and as u64 otherwise. Example:
    // 18446744073709551616 overflows u64, so it stays Unsigned with fits false and a float_number
    // of about 1.8447e19.
    if (!fraction) {
        const bool negative = digits.front() == '-';
        const auto [end, ec] = negative ? std::from_chars(first, last, value.signed_number)
                                        : std::from_chars(first, last, value.unsigned_number);
        if (end == last && (ec == std::errc() || ec == std::errc::result_out_of_range)) {
            value.kind = negative ? Kind::Signed : Kind::Unsigned;
            value.fits = ec == std::errc();
            // An integer past 64 bits is still a number where a float is expected.
            if (!value.fits) value.float_number = std::strtod(std::string(digits).c_str(), nullptr);
            return {};
        }
    }
    // Text with a fraction or an exponent is parsed as a double.
    const auto [end, ec] = std::from_chars(first, last, value.float_number);
    if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::unexpected(fail("invalid number"));
    // from_chars leaves the value untouched when it is out of range, so strtod computes it again.
    // Example: 1e400 gives infinity and is refused at the end of the number.
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double is refused; too small reads as the nearest (zero or subnormal).
        value.float_number = std::strtod(std::string(digits).c_str(), nullptr);
        if (std::isinf(value.float_number)) return std::unexpected(at("number out of range", pos_));
    }
    value.kind = Kind::Float;
    return {};
}

// Starts with pos_ on the opening quote and ends just past the closing one. The decoded text is
// appended to whatever `out` already holds.
std::expected<void, Error> Cursor::read_string(std::string& out) {
    ++pos_;  // the opening quote
    // Accepts exactly four hex digits; pos_ moves only when all four parse.
    auto read_hex4 = [&]() -> std::optional<std::uint32_t> {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t code = 0;
        if (std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16).ptr != text_.data() + pos_ + 4)
            return std::nullopt;
        pos_ += 4;
        return code;
    };
    while (pos_ < text_.size()) {
        // The plain run up to the next quote, escape or control character, in one append.
        const std::size_t run = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
               static_cast<unsigned char>(text_[pos_]) >= 0x20)
            ++pos_;
        out.append(text_.substr(run, pos_ - run));
        if (pos_ >= text_.size()) break;
        const char c = text_[pos_++];
        if (c == '"') return {};
        if (static_cast<unsigned char>(c) < 0x20) {
            // Steps back so that fail() locates the control byte itself.
            --pos_;
            return std::unexpected(fail("control character in string"));
        }
        // A backslash at the very end of the text falls through to the EOF error.
        if (pos_ >= text_.size()) break;
        const char e = text_[pos_++];
        if (const auto byte = unescaped_byte(e)) {
            out += *byte;
            continue;
        }
        switch (e) {
            case 'u': {
                auto code = read_hex4();
                if (!code) return std::unexpected(fail("invalid escape"));
                if (*code >= 0xD800 && *code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    auto low = read_hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::unexpected(fail("lone leading surrogate in hex escape"));
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*code >= 0xD800 && *code < 0xE000) {
                    return std::unexpected(fail("lone leading surrogate in hex escape"));
                }
                append_utf8(out, *code);
                break;
            }
            default: return std::unexpected(fail("invalid escape"));
        }
    }
    return std::unexpected(fail("EOF while parsing a string"));
}

// The unwanted value is read first, so the error is placed at its end. A syntax error inside that
// value is returned in place of the type error.
Error refuse_type(Cursor& c, std::string_view expected) {
    auto value = c.scalar();
    if (!value) return std::move(value.error());
    return c.invalid_type(*value, expected);
}

}  // namespace velbrix::json
