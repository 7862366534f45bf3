/*
 * Parses JSON text into the Value tree by recursive descent and builds the messages the typed
 * readers return. Parser walks the text with pos_, while a second cursor (seen_, with here_ as
 * line and column) catches up only when a value finishes or a failure is reported, so bytes
 * skipped in between cost no position bookkeeping. parse_value dispatches on the first non-space
 * byte, and arrays and objects recurse with depth + 1. Every finished value keeps here_ as its
 * end, which at, invalid_type and invalid_value use to place messages.
 */
#include "velbrix_core/json_reader.hpp"

#include <charconv>
#include <cstdlib>

#include "velbrix_core/utf8_text.hpp"

namespace velbrix::json {

namespace {

// parse_value refuses any depth above this, so values may sit at depths 0 through 128, counting
// the top-level value as 0.
constexpr std::size_t max_depth = 128;

// A recursive-descent reader over the text, tracking line and column of the last byte read.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::expected<Value, Error> document() {
        auto value = parse_value(0);
        if (!value) return value;
        skip_space();
        if (pos_ < text_.size()) return fail("trailing characters");
        return value;
    }

private:
    // Counts the byte at pos_ as read, clamped to the end of the text, so the column names the
    // offending byte itself.
    std::expected<Value, Error> fail(std::string_view what) {
        advance_to(std::min(pos_ + 1, text_.size()));
        return std::unexpected(at(std::string(what), here_));
    }

    // Only moves forward. A '\n' starts a new line at column 0, so column is the 1-based byte
    // offset of the last byte seen on its line; it counts bytes, not characters.
    void advance_to(std::size_t to) {
        for (; seen_ < to; ++seen_) {
            if (text_[seen_] == '\n') {
                ++here_.line;
                here_.column = 0;
            } else {
                ++here_.column;
            }
        }
    }

    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // pos_ is just past the value here, so end is its last byte: "true" alone ends at column 4.
    Value finish(Value value) {
        advance_to(pos_);
        value.end = here_;
        return value;
    }

    std::expected<Value, Error> parse_value(std::size_t depth) {
        if (depth > max_depth) return fail("recursion limit exceeded");
        skip_space();
        if (pos_ >= text_.size()) return fail("EOF while parsing a value");
        switch (text_[pos_]) {
            case '{': return parse_object(depth);
            case '[': return parse_array(depth);
            case '"': {
                auto text = parse_string();
                if (!text) return std::unexpected(std::move(text.error()));
                Value value;
                value.kind = Kind::String;
                value.text = std::move(*text);
                return finish(std::move(value));
            }
            case 't': return parse_literal("true", Kind::Boolean, true);
            case 'f': return parse_literal("false", Kind::Boolean, false);
            case 'n': return parse_literal("null", Kind::Null, false);
            // Any other byte is tried as a number. A stray byte such as 'x' gathers no digits and
            // fails "expected value".
            default: return parse_number();
        }
    }

    std::expected<Value, Error> parse_literal(std::string_view word, Kind kind, bool flag) {
        // substr stops at the end of the text, so a cut-off word such as "tru" fails instead of
        // reading past the end.
        if (text_.substr(pos_, word.size()) != word) return fail("expected value");
        pos_ += word.size();
        Value value;
        value.kind = kind;
        value.boolean = flag;
        return finish(std::move(value));
    }

    // The scan only gathers candidate bytes (digits, '.', 'e', 'E', and a sign once one of those
    // has been seen); the conversions below decide what the bytes mean.
    std::expected<Value, Error> parse_number() {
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
        if (digits.empty() || digits == "-") return fail("expected value");
        Value value;
        value.text = std::string(digits);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        // Integers must be consumed whole by from_chars. Text without '-' is read as u64, text
        // with '-' as i64, and anything with a fraction or exponent goes to strtod.
        if (!fraction && digits.front() != '-' &&
            std::from_chars(first, last, value.unsigned_number).ptr == last) {
            value.kind = Kind::Unsigned;
        } else if (!fraction && digits.front() == '-' && std::from_chars(first, last, value.signed_number).ptr == last) {
            value.kind = Kind::Signed;
        } else {
            char* end = nullptr;
            // strtod needs a terminated string, hence value.text rather than digits. It must
            // consume every byte: for "1e" it stops at 'e', which fails "invalid number".
            value.float_number = std::strtod(value.text.c_str(), &end);
            if (end != value.text.c_str() + value.text.size()) return fail("invalid number");
            value.kind = Kind::Float;
        }
        return finish(std::move(value));
    }

    std::optional<std::uint32_t> read_hex4() {
        // Exactly four hex digits, or nothing is consumed and the caller reports the escape.
        if (pos_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t code = 0;
        if (std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16).ptr != text_.data() + pos_ + 4)
            return std::nullopt;
        pos_ += 4;
        return code;
    }

    // Called with pos_ on the opening quote; returns the decoded content with pos_ just past the
    // closing quote.
    std::expected<std::string, Error> parse_string() {
        ++pos_;  // the opening quote
        std::string out;
        while (pos_ < text_.size()) {
            // The plain run up to the next quote, escape or control character, in one append.
            const std::size_t run = pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
                   static_cast<unsigned char>(text_[pos_]) >= 0x20)
                ++pos_;
            out.append(text_.substr(run, pos_ - run));
            if (pos_ >= text_.size()) break;
            const char c = text_[pos_++];
            if (c == '"') return out;
            // A raw byte below 0x20 inside a string is refused; it has to be written as an escape.
            if (static_cast<unsigned char>(c) < 0x20) return std::unexpected(fail("control character in string").error());
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto code = read_hex4();
                    if (!code) return std::unexpected(fail("invalid escape").error());
                    if (*code >= 0xD800 && *code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        auto low = read_hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF)
                            return std::unexpected(fail("lone leading surrogate in hex escape").error());
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (*code >= 0xD800 && *code < 0xE000) {
                        return std::unexpected(fail("lone leading surrogate in hex escape").error());
                    }
                    append_utf8(out, *code);
                    break;
                }
                default: return std::unexpected(fail("invalid escape").error());
            }
        }
        // Reached when the text ends inside a string, including when a backslash is its last byte.
        return std::unexpected(fail("EOF while parsing a string").error());
    }

    std::expected<Value, Error> parse_array(std::size_t depth) {
        ++pos_;
        Value value;
        value.kind = Kind::Array;
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, finish(std::move(value));
        while (true) {
            auto item = parse_value(depth + 1);
            if (!item) return item;
            value.items.push_back(std::move(*item));
            skip_space();
            if (pos_ >= text_.size()) return fail("EOF while parsing a list");
            const char c = text_[pos_++];
            if (c == ']') return finish(std::move(value));
            // Steps back so the failure's column points at the unexpected byte rather than the
            // byte after it. A trailing comma, as in "[1,]", fails earlier, in parse_value, with
            // "expected value".
            if (c != ',') return --pos_, fail("expected `,` or `]`");
        }
    }

    std::expected<Value, Error> parse_object(std::size_t depth) {
        ++pos_;
        Value value;
        value.kind = Kind::Object;
        value.members.reserve(8);  // most objects here are records of a few fields
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, finish(std::move(value));
        while (true) {
            skip_space();
            // Also hit after a trailing comma, as in {"a":1,}.
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("key must be a string");
            auto key = parse_string();
            if (!key) return std::unexpected(std::move(key.error()));
            skip_space();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected `:`");
            ++pos_;
            auto member = parse_value(depth + 1);
            if (!member) return member;
            // Members stay in document order with duplicates kept; Reader<Record> looks for
            // duplicate field names afterwards.
            value.members.emplace_back(std::move(*key), std::move(*member));
            skip_space();
            if (pos_ >= text_.size()) return fail("EOF while parsing an object");
            const char c = text_[pos_++];
            if (c == '}') return finish(std::move(value));
            if (c != ',') return --pos_, fail("expected `,` or `}`");
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t seen_ = 0;
    Position here_;
};

}  // namespace

std::expected<Value, Error> parse(std::string_view text) { return Parser(text).document(); }

// Numbers show their source text, so "1.50" appears as written; string content is quoted without
// escaping.
std::string describe(const Value& value) {
    switch (value.kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return value.boolean ? "boolean `true`" : "boolean `false`";
        case Kind::Unsigned:
        case Kind::Signed: return "integer `" + value.text + "`";
        case Kind::Float: return "floating point `" + value.text + "`";
        case Kind::String: return "string \"" + value.text + "\"";
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    // Reached only for a kind value outside the enumerators.
    return "value";
}

Error at(std::string message, Position where) {
    return message + " at line " + std::to_string(where.line) + " column " + std::to_string(where.column);
}

Error invalid_type(const Value& value, std::string_view expected) {
    // Placed at the end of the offending value, so a nested bad member points inside its object
    // rather than at the object's end.
    return at("invalid type: " + describe(value) + ", expected " + std::string(expected), value.end);
}

Error invalid_value(const Value& value, std::string_view expected) {
    return at("invalid value: " + describe(value) + ", expected " + std::string(expected), value.end);
}

}  // namespace velbrix::json
