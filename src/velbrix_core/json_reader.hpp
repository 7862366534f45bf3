#pragma once
// Reading input records (specifications, patches, edit operations) from JSON text through
// their field tables (models/fields.hpp). A record is a JSON object whose members are its
// fields by name (unknown members ignored, a field given twice refused), or a JSON array of
// its fields in order; a variant of records is tagged by a member naming the variant.
//
// Messages name what was wrong and where the reader stopped: "missing field `name`",
// "duplicate field `name`", "invalid type: string \"x\", expected u64", "invalid value:
// integer `-1`, expected u64", "unknown variant `x`, expected one of `a`, `b`", each followed
// by " at line {} column {}" (the end of the value in question).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "velbrix_core/models/fields.hpp"

namespace velbrix::json {

// ---- the document ----------------------------------------------------------------------

enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Signed, Float, String, Array, Object };

struct Position {
    std::uint64_t line = 1;
    std::uint64_t column = 0;
};

// A parsed value with the position of its last character. Objects keep their members in
// document order, duplicates included; numbers keep their text.
struct Value {
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_number = 0;
    std::int64_t signed_number = 0;
    double float_number = 0;
    std::string text;  // a string's content, or a number's source text
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;
    Position end;
};

using Error = std::string;

// Parses one JSON document (nesting limited, so hostile input cannot exhaust the stack).
[[nodiscard]] std::expected<Value, Error> parse(std::string_view text);

// "string \"x\"", "integer `5`", "sequence", ...: how an unexpected value is described.
[[nodiscard]] std::string describe(const Value& value);
[[nodiscard]] Error at(std::string message, Position where);
[[nodiscard]] Error invalid_type(const Value& value, std::string_view expected);
[[nodiscard]] Error invalid_value(const Value& value, std::string_view expected);

// ---- reading typed values ---------------------------------------------------------------

template <class T>
struct Reader;

template <class T>
[[nodiscard]] std::expected<T, Error> read(const Value& value) {
    return Reader<T>::read(value);
}

template <>
struct Reader<bool> {
    static std::expected<bool, Error> read(const Value& v) {
        if (v.kind != Kind::Boolean) return std::unexpected(invalid_type(v, "a boolean"));
        return v.boolean;
    }
};

template <>
struct Reader<std::uint64_t> {
    static std::expected<std::uint64_t, Error> read(const Value& v) {
        if (v.kind == Kind::Unsigned) return v.unsigned_number;
        if (v.kind == Kind::Signed) return std::unexpected(invalid_value(v, "u64"));
        return std::unexpected(invalid_type(v, "u64"));
    }
};

template <>
struct Reader<std::int64_t> {
    static std::expected<std::int64_t, Error> read(const Value& v) {
        if (v.kind == Kind::Signed) return v.signed_number;
        if (v.kind == Kind::Unsigned) {
            if (v.unsigned_number > static_cast<std::uint64_t>(INT64_MAX)) return std::unexpected(invalid_value(v, "i64"));
            return static_cast<std::int64_t>(v.unsigned_number);
        }
        return std::unexpected(invalid_type(v, "i64"));
    }
};

template <>
struct Reader<double> {
    static std::expected<double, Error> read(const Value& v) {
        switch (v.kind) {
            case Kind::Float: return v.float_number;
            case Kind::Unsigned: return static_cast<double>(v.unsigned_number);
            case Kind::Signed: return static_cast<double>(v.signed_number);
            default: return std::unexpected(invalid_type(v, "f64"));
        }
    }
};

template <>
struct Reader<std::string> {
    static std::expected<std::string, Error> read(const Value& v) {
        if (v.kind != Kind::String) return std::unexpected(invalid_type(v, "a string"));
        return v.text;
    }
};

// null (or an omitted member) is no value.
template <class T>
struct Reader<std::optional<T>> {
    static std::expected<std::optional<T>, Error> read(const Value& v) {
        if (v.kind == Kind::Null) return std::optional<T>{};
        auto value = Reader<T>::read(v);
        if (!value) return std::unexpected(std::move(value.error()));
        return std::optional<T>{std::move(*value)};
    }
};

template <class T>
struct Reader<std::vector<T>> {
    static std::expected<std::vector<T>, Error> read(const Value& v) {
        if (v.kind != Kind::Array) return std::unexpected(invalid_type(v, "a sequence"));
        std::vector<T> out;
        out.reserve(v.items.size());
        for (const Value& item : v.items) {
            auto value = Reader<T>::read(item);
            if (!value) return std::unexpected(std::move(value.error()));
            out.push_back(std::move(*value));
        }
        return out;
    }
};

// ---- records ----------------------------------------------------------------------------

// The name a record has in messages ("struct PlaceholderSpec") and, as a variant, its tag.
template <class Record>
inline constexpr std::string_view record_name = "record";
template <class Record>
inline constexpr std::string_view variant_tag = "";

// A record that refuses object members it has no field for ("unknown field `x`, expected
// one of `a`, `b`"), where a misspelt optional field would otherwise pass unnoticed.
template <class Record>
inline constexpr bool deny_unknown_fields = false;

template <class Record>
inline constexpr bool is_optional_member = false;
template <class T>
inline constexpr bool is_optional_member<std::optional<T>> = true;

template <DeclaredRecord Record>
struct Reader<Record> {
    static constexpr auto& table = record_fields<Record>;
    static constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(table)>>;

    static std::expected<Record, Error> read(const Value& v) {
        if (v.kind == Kind::Array) return read_sequence(v, 0);
        if (v.kind != Kind::Object) return std::unexpected(invalid_type(v, struct_expectation()));
        if (auto duplicate = find_duplicate(v)) return std::unexpected(at(fill_duplicate(*duplicate), v.end));
        if constexpr (deny_unknown_fields<Record>) {
            for (const auto& [name, member] : v.members)
                if (!is_field_name(name)) return std::unexpected(at(fill_unknown(name), member.end));
        }
        Record record{};
        Error error;
        const bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (read_member<I>(v, record, error) && ...);
        }(std::make_index_sequence<count>{});
        if (!ok) return std::unexpected(std::move(error));
        return record;
    }

    // The array form: the fields in order, after `skip` leading items (a variant's tag).
    static std::expected<Record, Error> read_sequence(const Value& v, std::size_t skip) {
        Record record{};
        Error error;
        const bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (read_item<I>(v, skip, record, error) && ...);
        }(std::make_index_sequence<count>{});
        if (!ok) return std::unexpected(std::move(error));
        return record;
    }

private:
    static std::string struct_expectation() { return "struct " + std::string(record_name<Record>); }

    static std::optional<std::string_view> find_duplicate(const Value& v) {
        for (std::size_t i = 0; i < v.members.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (v.members[i].first == v.members[j].first && is_field_name(v.members[i].first))
                    return v.members[i].first;
        return std::nullopt;
    }
    static bool is_field_name(std::string_view name) {
        return std::apply([&](const auto&... f) { return ((f.name == name) || ...); }, table);
    }
    static std::string fill_duplicate(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }
    static std::string fill_unknown(std::string_view name) {
        std::string out = "unknown field `" + std::string(name) + "`, expected one of ";
        bool first = true;
        std::apply([&](const auto&... f) { ((out += (first ? "`" : ", `") + std::string(f.name) + "`", first = false), ...); },
                   table);
        return out;
    }

    template <std::size_t I>
    static bool read_member(const Value& v, Record& record, Error& error) {
        const auto& f = std::get<I>(table);
        using Member = std::remove_cvref_t<decltype(record.*f.member)>;
        for (const auto& [name, member] : v.members) {
            if (name != f.name) continue;
            auto value = Reader<Member>::read(member);
            if (!value) return error = std::move(value.error()), false;
            record.*f.member = std::move(*value);
            return true;
        }
        if (is_optional_member<Member> || f.defaulted) return true;
        error = at("missing field `" + std::string(f.name) + "`", v.end);
        return false;
    }

    template <std::size_t I>
    static bool read_item(const Value& v, std::size_t skip, Record& record, Error& error) {
        const auto& f = std::get<I>(table);
        using Member = std::remove_cvref_t<decltype(record.*f.member)>;
        if (skip + I >= v.items.size()) {
            if (is_optional_member<Member> || f.defaulted) return true;
            error = at("invalid length " + std::to_string(v.items.size() - skip) + ", expected " +
                           struct_expectation() + " with " + std::to_string(count) + " elements",
                       v.end);
            return false;
        }
        auto value = Reader<Member>::read(v.items[skip + I]);
        if (!value) return error = std::move(value.error()), false;
        record.*f.member = std::move(*value);
        return true;
    }
};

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

    static std::expected<Variant, Error> read(const Value& v, std::string_view tag_member, std::string_view name) {
        const Value* tag = nullptr;
        if (v.kind == Kind::Object) {
            for (const auto& [key, member] : v.members)
                if (key == tag_member) tag = &member;
            if (!tag) return std::unexpected(at("missing field `" + std::string(tag_member) + "`", v.end));
        } else if (v.kind == Kind::Array && !v.items.empty()) {
            tag = &v.items.front();
        } else {
            return std::unexpected(invalid_type(v, "internally tagged enum " + std::string(name)));
        }
        if (tag->kind != Kind::String) return std::unexpected(invalid_type(*tag, "variant identifier"));
        std::optional<std::expected<Variant, Error>> result;
        ((tag->text == variant_tag<Records> && !result ? void(result = read_one<Records>(v)) : void()), ...);
        if (!result)
            return std::unexpected(at("unknown variant `" + tag->text + "`, expected " + expected_tags(), tag->end));
        return std::move(*result);
    }

private:
    template <class Record>
    static std::expected<Variant, Error> read_one(const Value& v) {
        auto record = v.kind == Kind::Array ? Reader<Record>::read_sequence(v, 1) : Reader<Record>::read(v);
        if (!record) return std::unexpected(std::move(record.error()));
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
    static std::expected<Variant, Error> read(const Value& v) {
        return TaggedReader<Variant>::read(v, variant_tag_member<Variant>, variant_name<Variant>);
    }
};

// The types read through field tables: records, tagged variants of records, lists of them.
template <class T>
inline constexpr bool reads_by_fields = DeclaredRecord<T>;
template <class... Records>
inline constexpr bool reads_by_fields<std::variant<Records...>> = true;
template <class T>
inline constexpr bool reads_by_fields<std::vector<T>> = reads_by_fields<T>;

// Parses `text` and reads a T from it.
template <class T>
[[nodiscard]] std::expected<T, Error> read_text(std::string_view text) {
    auto value = parse(text);
    if (!value) return std::unexpected(std::move(value.error()));
    return read<T>(*value);
}

}  // namespace velbrix::json
