#pragma once
// Reading input records (specifications, patches, edit operations) from JSON text through
// their field tables (models/fields.hpp). A record is a JSON object whose members are its
// fields by name (a field given twice refused, an unknown member refused unless the record
// says otherwise), or a JSON array of its fields in order; a flattened member's fields stand
// among the record's own, in its place. A variant of records is tagged by a member naming
// the variant.
//
// The reader converts while it reads: no document tree is built, so a list is checked
// element by element and stops at the first bad one, and what it holds is the records read
// so far. An object whose tag is not its first member is scanned once for the tag, then read.
//
// Messages name what was wrong and where the reader stopped: "missing field `name`",
// "duplicate field `name`", "invalid type: string \"x\", expected u64", "invalid value:
// integer `-1`, expected u64", "unknown variant `x`, expected one of `a`, `b`", each followed
// by " at line {} column {}" (the end of the value in question). Echoed texts longer than
// 200 characters are cut as every message cuts them (echoed()).

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/base/text_template.hpp"

namespace velbrix::json {

enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Signed, Float, String, Array, Object };

struct Position {
    std::uint64_t line = 1;
    std::uint64_t column = 0;
};

using Error = std::string;

// One value as read: a scalar, or the kind of an array or object that was passed over whole.
// `end` is the offset just past it. An integer that does not fit 64 bits keeps its kind
// (Unsigned, or Signed when negative) with `fits` false, so it is refused as a value.
struct Scalar {
    Kind kind = Kind::Null;
    bool boolean = false;
    bool fits = true;
    std::uint64_t unsigned_number = 0;
    std::int64_t signed_number = 0;
    double float_number = 0;
    std::string_view number;  // a number's source text
    std::string text;         // a string's content
    std::size_t end = 0;
};

// "string \"x\"", "integer `5`", "sequence", ...: how an unexpected value is described.
[[nodiscard]] std::string describe(const Scalar& value);

// The reading position in a JSON text. Values are read in document order; containers are
// opened, then walked item by item or key by key (the closing bracket ends the walk).
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // The first byte of the next value after white space, or '\0' at the end of the text.
    [[nodiscard]] char peek();

    // The next value when it is a scalar; an array or object is passed over (checked, not kept)
    // and reported by its kind.
    [[nodiscard]] std::expected<Scalar, Error> scalar();
    // The next value, which peek() found to start with '"'.
    [[nodiscard]] std::expected<std::string, Error> string();
    // Passes over the next value, checking its syntax.
    [[nodiscard]] std::expected<void, Error> skip();

    // Consumes the '[' or '{' that peek() found.
    [[nodiscard]] std::expected<void, Error> open();
    // In an open array: true when an item follows (`first`: none was read yet), false when
    // the closing ']' was consumed.
    [[nodiscard]] std::expected<bool, Error> next_item(bool first);
    // In an open object: the next member's key, positioned before its value, or no key when
    // the closing '}' was consumed. The view lasts until the next key is read.
    [[nodiscard]] std::expected<std::optional<std::string_view>, Error> next_key(bool first);
    // In an open object, after a member's value: passes over the remaining members and '}'.
    [[nodiscard]] std::expected<void, Error> skip_members();
    // In an open array, after `read` items: passes over the remaining ones and ']', giving
    // the array's length.
    [[nodiscard]] std::expected<std::size_t, Error> skip_items(std::size_t read);

    // Only white space may follow the document.
    [[nodiscard]] std::expected<void, Error> finish();

    struct Mark {
        std::size_t pos;
        std::size_t depth;
    };
    [[nodiscard]] Mark mark() const { return {pos_, depth_}; }
    void rewind(Mark mark) { pos_ = mark.pos, depth_ = mark.depth; }

    // Offset just past what was read.
    [[nodiscard]] std::size_t offset() const { return pos_; }
    [[nodiscard]] Position position(std::size_t offset) const;
    // `message` with " at line {} column {}" of `offset`.
    [[nodiscard]] Error at(std::string message, std::size_t offset) const;
    [[nodiscard]] Error here(std::string message) const { return at(std::move(message), pos_); }
    [[nodiscard]] Error invalid_type(const Scalar& value, std::string_view expected) const;
    [[nodiscard]] Error invalid_value(const Scalar& value, std::string_view expected) const;

private:
    [[nodiscard]] Error fail(std::string_view what);
    void skip_space();
    [[nodiscard]] std::expected<void, Error> read_string(std::string& out);
    [[nodiscard]] std::expected<void, Error> read_number(Scalar& value);
    [[nodiscard]] std::expected<void, Error> read_literal(std::string_view word, Scalar& value);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::string key_;      // a key that held escapes, decoded
    std::string scratch_;  // strings passed over
};

// ---- reading typed values ---------------------------------------------------------------

template <class T>
struct Reader;

// The next value, which is not of the kind expected: passed over and refused as a type.
[[nodiscard]] Error refuse_type(Cursor& c, std::string_view expected);

template <>
struct Reader<bool> {
    static std::expected<bool, Error> read(Cursor& c) {
        auto v = c.scalar();
        if (!v) return pass(v);
        if (v->kind != Kind::Boolean) return std::unexpected(c.invalid_type(*v, "a boolean"));
        return v->boolean;
    }
};

template <>
struct Reader<std::uint64_t> {
    static std::expected<std::uint64_t, Error> read(Cursor& c) {
        auto v = c.scalar();
        if (!v) return pass(v);
        if (v->kind == Kind::Unsigned && v->fits) return v->unsigned_number;
        if (v->kind == Kind::Unsigned || v->kind == Kind::Signed) return std::unexpected(c.invalid_value(*v, "u64"));
        return std::unexpected(c.invalid_type(*v, "u64"));
    }
};

template <>
struct Reader<std::int64_t> {
    static std::expected<std::int64_t, Error> read(Cursor& c) {
        auto v = c.scalar();
        if (!v) return pass(v);
        if (v->kind == Kind::Signed && v->fits) return v->signed_number;
        if (v->kind == Kind::Unsigned && v->fits && v->unsigned_number <= static_cast<std::uint64_t>(INT64_MAX))
            return static_cast<std::int64_t>(v->unsigned_number);
        if (v->kind == Kind::Unsigned || v->kind == Kind::Signed) return std::unexpected(c.invalid_value(*v, "i64"));
        return std::unexpected(c.invalid_type(*v, "i64"));
    }
};

template <>
struct Reader<double> {
    static std::expected<double, Error> read(Cursor& c) {
        auto v = c.scalar();
        if (!v) return pass(v);
        switch (v->kind) {
            case Kind::Float: return v->float_number;
            case Kind::Unsigned: return v->fits ? static_cast<double>(v->unsigned_number) : v->float_number;
            case Kind::Signed: return v->fits ? static_cast<double>(v->signed_number) : v->float_number;
            default: return std::unexpected(c.invalid_type(*v, "f64"));
        }
    }
};

template <>
struct Reader<std::string> {
    static std::expected<std::string, Error> read(Cursor& c) {
        if (c.peek() == '"') return c.string();
        return std::unexpected(refuse_type(c, "a string"));
    }
};

// null (or an omitted member) is no value.
template <class T>
struct Reader<std::optional<T>> {
    static std::expected<std::optional<T>, Error> read(Cursor& c) {
        if (c.peek() == 'n') {
            auto v = c.scalar();
            if (!v) return pass(v);
            return std::optional<T>{};
        }
        auto value = Reader<T>::read(c);
        if (!value) return pass(value);
        return std::optional<T>{std::move(*value)};
    }
};

template <class T>
struct Reader<std::vector<T>> {
    static std::expected<std::vector<T>, Error> read(Cursor& c) {
        if (c.peek() != '[') return std::unexpected(refuse_type(c, "a sequence"));
        if (auto opened = c.open(); !opened) return pass(opened);
        std::vector<T> out;
        for (bool first = true;; first = false) {
            auto more = c.next_item(first);
            if (!more) return pass(more);
            if (!*more) return out;
            auto value = Reader<T>::read(c);
            if (!value) return pass(value);
            out.push_back(std::move(*value));
        }
    }
};

// A JSON object whose member values are T, kept sorted by name (a name given twice refused).
template <class T, class Compare>
struct Reader<std::map<std::string, T, Compare>> {
    static std::expected<std::map<std::string, T, Compare>, Error> read(Cursor& c) {
        if (c.peek() != '{') return std::unexpected(refuse_type(c, "a map"));
        if (auto opened = c.open(); !opened) return pass(opened);
        std::map<std::string, T, Compare> out;
        for (bool first = true;; first = false) {
            auto key = c.next_key(first);
            if (!key) return pass(key);
            if (!*key) return out;
            std::string name(**key);
            auto value = Reader<T>::read(c);
            if (!value) return pass(value);
            if (!out.emplace(name, std::move(*value)).second) {
                if (auto rest = c.skip_members(); !rest) return pass(rest);
                return std::unexpected(c.here("duplicate field `" + echoed(name) + "`"));
            }
        }
    }
};

// ---- records ----------------------------------------------------------------------------

// The name a record has in messages ("struct PlaceholderShapeSpec") and, as a variant's
// alternative, its tag: the record's own `static constexpr std::string_view tag`, if it
// declares one.
template <class Record>
inline constexpr std::string_view record_name = "record";

template <class Record>
consteval std::string_view declared_tag() {
    if constexpr (requires { Record::tag; }) return Record::tag;
    else return {};
}
template <class Record>
inline constexpr std::string_view variant_tag = declared_tag<Record>();

// A record that ignores object members it has no field for. Every other record refuses them
// ("unknown field `x`, expected one of `a`, `b`"), so a misspelt optional field is not
// silently left at its default.
template <class Record>
inline constexpr bool ignore_unknown_fields = false;

// A record read only in its array form (an object is refused as a type).
template <class Record>
inline constexpr bool array_form_only = false;

template <class Record>
inline constexpr bool is_optional_member = false;
template <class T>
inline constexpr bool is_optional_member<std::optional<T>> = true;

// How a record is named in messages, and the member that tags it when it is a variant's
// alternative (read from objects and skipped, named among the expected fields).
struct RecordContext {
    std::string_view expectation;  // "struct X", "struct variant V::tag"
    std::string_view tag_member;   // empty outside a variant
};

namespace detail {

template <class Record>
inline constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(record_fields<Record>)>>;

template <class Record, std::size_t I>
inline constexpr const auto& table_field = std::get<I>(record_fields<Record>);

template <class Record, std::size_t I>
using MemberOf = std::remove_cvref_t<decltype(std::declval<Record&>().*(table_field<Record, I>.member))>;

template <class Record>
using FieldReader = bool (*)(Cursor&, Record&, Error&);

// The fields a record is read by, in order: its own, and in place of a flattened member the
// fields of that member's record. Each with its name, whether it may be left out (optional,
// or defaulted in the table) and the reader of its value.
template <class Record, std::size_t N>
struct FieldList {
    std::array<std::string_view, N> names{};
    std::array<bool, N> omittable{};
    std::array<FieldReader<Record>, N> readers{};
};

template <class Record>
constexpr auto list_fields();

template <class Record>
inline constexpr auto field_list = list_fields<Record>();

template <class Record, std::size_t I>
bool read_field(Cursor& c, Record& record, Error& error);

// Field J of the record flattened into member I.
template <class Record, std::size_t I, std::size_t J>
bool read_flattened_field(Cursor& c, Record& record, Error& error) {
    return field_list<MemberOf<Record, I>>.readers[J](c, record.*(table_field<Record, I>.member), error);
}

template <class Record, std::size_t I, std::size_t... J>
constexpr FieldList<Record, sizeof...(J)> flattened_fields(std::index_sequence<J...>) {
    constexpr auto& inner = field_list<MemberOf<Record, I>>;
    return {inner.names, inner.omittable, {&read_flattened_field<Record, I, J>...}};
}

template <class Record, std::size_t I>
constexpr auto member_fields() {
    constexpr auto& f = table_field<Record, I>;
    if constexpr (f.flatten) {
        static_assert(DeclaredRecord<MemberOf<Record, I>>, "a flattened member is a record with a field table");
        return flattened_fields<Record, I>(std::make_index_sequence<field_list<MemberOf<Record, I>>.names.size()>{});
    } else {
        const bool omittable = is_optional_member<MemberOf<Record, I>> || f.defaulted;
        return FieldList<Record, 1>{{f.name}, {omittable}, {&read_field<Record, I>}};
    }
}

template <class Record, std::size_t... N>
constexpr FieldList<Record, (N + ... + 0)> joined(const FieldList<Record, N>&... parts) {
    FieldList<Record, (N + ... + 0)> out;
    std::size_t at = 0;
    [[maybe_unused]] const auto append = [&](const auto& part) {  // unused by a record without fields
        for (std::size_t k = 0; k < part.names.size(); ++k, ++at) {
            out.names[at] = part.names[k];
            out.omittable[at] = part.omittable[k];
            out.readers[at] = part.readers[k];
        }
    };
    (append(parts), ...);
    return out;
}

template <class Record, std::size_t... I>
constexpr auto list_fields(std::index_sequence<I...>) {
    return joined<Record>(member_fields<Record, I>()...);
}

template <class Record>
constexpr auto list_fields() {
    return list_fields<Record>(std::make_index_sequence<field_count<Record>>{});
}

}  // namespace detail

template <DeclaredRecord Record>
struct Reader<Record> {
    static constexpr auto& names = detail::field_list<Record>.names;
    static constexpr auto& omittable = detail::field_list<Record>.omittable;
    static constexpr auto& readers = detail::field_list<Record>.readers;
    static constexpr std::size_t count = names.size();

    static std::expected<Record, Error> read(Cursor& c) {
        const std::string expectation = "struct " + std::string(record_name<Record>);
        return read_in(c, {expectation, {}});
    }

    // The object or array form; anything else is refused as a type.
    static std::expected<Record, Error> read_in(Cursor& c, RecordContext context) {
        const char next = c.peek();
        if (next == '[') {
            if (auto opened = c.open(); !opened) return pass(opened);
            return read_items(c, 0, context);
        }
        if (next != '{' || array_form_only<Record>)
            return std::unexpected(refuse_type(c, array_form_only<Record> ? std::string_view("a sequence")
                                                                           : context.expectation));
        return read_members(c, context);
    }

    // The array form, opened, after `consumed` leading items (a variant's tag).
    static std::expected<Record, Error> read_items(Cursor& c, std::size_t consumed, RecordContext context) {
        Record record{};
        Error error;
        for (std::size_t i = 0; i < count; ++i) {
            auto more = c.next_item(consumed + i == 0);
            if (!more) return pass(more);
            if (!*more) {
                for (std::size_t rest = i; rest < count; ++rest)
                    if (!omittable[rest]) return std::unexpected(refuse_length(c, i, context));
                return record;
            }
            if (!readers[i](c, record, error)) return std::unexpected(std::move(error));
        }
        auto length = c.skip_items(consumed + count);
        if (!length) return pass(length);
        if (*length > consumed + count) return std::unexpected(refuse_length(c, *length - consumed, context));
        return record;
    }

private:
    static std::size_t field_index(std::string_view name) {
        for (std::size_t i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return count;
    }

    static Error refuse_length(const Cursor& c, std::size_t length, RecordContext context) {
        return c.here("invalid length " + std::to_string(length) + ", expected " + std::string(context.expectation) +
                      " with " + std::to_string(count) + " elements");
    }

    static std::string fill_unknown(std::string_view name, std::string_view tag_member) {
        std::string out = "unknown field `" + echoed(name) + "`, ";
        if (count == 0 && tag_member.empty()) return out + "there are no fields";
        out += "expected one of ";
        bool first = true;
        auto add = [&](std::string_view expected) {
            out += first ? "`" : ", `";
            out += expected;
            out += '`';
            first = false;
        };
        if (!tag_member.empty()) add(tag_member);
        for (std::string_view expected : names) add(expected);
        return out;
    }

    // Passes over the rest of the object and refuses it at its end.
    static Error refuse_at_end(Cursor& c, std::string message) {
        if (auto rest = c.skip_members(); !rest) return std::move(rest.error());
        return c.here(std::move(message));
    }

    static std::expected<Record, Error> read_members(Cursor& c, RecordContext context) {
        if (auto opened = c.open(); !opened) return pass(opened);
        Record record{};
        Error error;
        std::array<bool, count> seen{};
        bool tag_seen = false;
        for (bool first = true;; first = false) {
            auto key = c.next_key(first);
            if (!key) return pass(key);
            if (!*key) break;
            const std::string_view name = **key;
            const std::size_t index = field_index(name);
            if (index < count) {
                if (seen[index]) {
                    if (auto skipped = c.skip(); !skipped) return pass(skipped);
                    return std::unexpected(refuse_at_end(c, "duplicate field `" + std::string(names[index]) + "`"));
                }
                seen[index] = true;
                if (!readers[index](c, record, error)) return std::unexpected(std::move(error));
                continue;
            }
            const bool is_tag = !context.tag_member.empty() && name == context.tag_member;
            if (is_tag && tag_seen) {
                if (auto skipped = c.skip(); !skipped) return pass(skipped);
                return std::unexpected(refuse_at_end(c, "duplicate field `" + std::string(context.tag_member) + "`"));
            }
            tag_seen = tag_seen || is_tag;
            std::string unknown = is_tag || ignore_unknown_fields<Record> ? std::string() : std::string(name);
            if (auto skipped = c.skip(); !skipped) return pass(skipped);
            if (!is_tag && !ignore_unknown_fields<Record>)
                return std::unexpected(c.here(fill_unknown(unknown, context.tag_member)));
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!seen[i] && !omittable[i]) return std::unexpected(c.here("missing field `" + std::string(names[i]) + "`"));
        return record;
    }
};

template <class Record, std::size_t I>
bool detail::read_field(Cursor& c, Record& record, Error& error) {
    auto value = Reader<MemberOf<Record, I>>::read(c);
    if (!value) return error = std::move(value.error()), false;
    record.*(table_field<Record, I>.member) = std::move(*value);
    return true;
}

// A variant of records, tagged by the member `tag_member` (object form) or by the first
// item (array form); the alternatives' tags come from `variant_tag`.
template <class Variant>
struct TaggedReader;

template <class... Records>
struct TaggedReader<std::variant<Records...>> {
    using Variant = std::variant<Records...>;

    static std::string expected_tags() {
        std::string out = "one of ";
        bool first = true;
        ((out += (first ? "" : ", ") + std::string("`") + std::string(variant_tag<Records>) + "`", first = false),
         ...);
        return out;
    }

    static std::expected<Variant, Error> read(Cursor& c, std::string_view tag_member, std::string_view name) {
        const char next = c.peek();
        if (next == '{') return read_object(c, tag_member, name);
        if (next == '[') return read_array(c, name);
        return std::unexpected(refuse_type(c, "internally tagged enum " + std::string(name)));
    }

private:
    // Finds the tag member (usually the first), then reads the object again as that record.
    static std::expected<Variant, Error> read_object(Cursor& c, std::string_view tag_member, std::string_view name) {
        const Cursor::Mark start = c.mark();
        if (auto opened = c.open(); !opened) return pass(opened);
        for (bool first = true;; first = false) {
            auto key = c.next_key(first);
            if (!key) return pass(key);
            if (!*key) return std::unexpected(c.here("missing field `" + std::string(tag_member) + "`"));
            if (**key == tag_member) break;
            if (auto skipped = c.skip(); !skipped) return pass(skipped);
        }
        auto tag = c.scalar();
        if (!tag) return pass(tag);
        if (tag->kind != Kind::String) return std::unexpected(c.invalid_type(*tag, "variant identifier"));
        c.rewind(start);
        return read_alternative(c, *tag, tag_member, name, 0);
    }

    static std::expected<Variant, Error> read_array(Cursor& c, std::string_view name) {
        if (auto opened = c.open(); !opened) return pass(opened);
        auto more = c.next_item(true);
        if (!more) return pass(more);
        if (!*more) {
            Scalar empty;
            empty.kind = Kind::Array;
            empty.end = c.offset();
            return std::unexpected(c.invalid_type(empty, "internally tagged enum " + std::string(name)));
        }
        auto tag = c.scalar();
        if (!tag) return pass(tag);
        if (tag->kind != Kind::String) return std::unexpected(c.invalid_type(*tag, "variant identifier"));
        return read_alternative(c, *tag, {}, name, 1);
    }

    // `consumed` 0: the object form from its start; 1: the array form after its tag.
    static std::expected<Variant, Error> read_alternative(Cursor& c, const Scalar& tag, std::string_view tag_member,
                                                          std::string_view name, std::size_t consumed) {
        std::optional<std::expected<Variant, Error>> result;
        ((tag.text == variant_tag<Records> && !result ? void(result = read_one<Records>(c, tag_member, name, consumed))
                                                      : void()),
         ...);
        if (!result) return std::unexpected(c.at("unknown variant `" + echoed(tag.text) + "`, expected " + expected_tags(), tag.end));
        return std::move(*result);
    }

    template <class Record>
    static std::expected<Variant, Error> read_one(Cursor& c, std::string_view tag_member, std::string_view name,
                                                  std::size_t consumed) {
        const std::string expectation = "struct variant " + std::string(name) + "::" + std::string(variant_tag<Record>);
        const RecordContext context{expectation, tag_member};
        auto record = consumed == 0 ? Reader<Record>::read_in(c, context) : Reader<Record>::read_items(c, consumed, context);
        if (!record) return pass(record);
        return Variant{std::in_place_type<Record>, std::move(*record)};
    }
};

template <class Variant>
inline constexpr std::string_view variant_tag_member = "type";
template <class Variant>
inline constexpr std::string_view variant_name = "variant";

template <class... Records>
struct Reader<std::variant<Records...>> {
    using Variant = std::variant<Records...>;
    static std::expected<Variant, Error> read(Cursor& c) {
        return TaggedReader<Variant>::read(c, variant_tag_member<Variant>, variant_name<Variant>);
    }
};

// The types read through field tables: records, tagged variants of records, lists of them.
template <class T>
inline constexpr bool reads_by_fields = DeclaredRecord<T>;
template <class... Records>
inline constexpr bool reads_by_fields<std::variant<Records...>> = true;
template <class T>
inline constexpr bool reads_by_fields<std::vector<T>> = reads_by_fields<T>;

// Reads a T from the whole of `text`.
template <class T>
[[nodiscard]] std::expected<T, Error> read_text(std::string_view text) {
    Cursor cursor(text);
    auto value = Reader<T>::read(cursor);
    if (!value) return pass(value);
    if (auto end = cursor.finish(); !end) return pass(end);
    return value;
}

}  // namespace velbrix::json
