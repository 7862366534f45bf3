/*
 * Turns each record's field table, a tuple of Field entries built at compile time, into JSON
 * output and into a compile-time check that the table matches the struct. Records opt in by
 * specialising record_fields, and DeclaredRecord tells them apart from types without a table. The
 * check counts the aggregate's members by trial brace-initialisation, takes their addresses
 * through structured bindings, and compares each address with the one the matching Field's member
 * pointer yields. write_json runs that check as a static_assert, then writes an object whose size
 * json_member_count works out beforehand, while write_fields recurses into nested and flattened
 * records.
 */
#pragma once
// Records declared once: a record lists its fields (JSON name and member) in one table,
//
//     template <> inline constexpr auto record_fields<GroupShapeAddSummary> = fields(
//         field("path", &GroupShapeAddSummary::path), ...,
//         flattened(&GroupShapeAddSummary::facts));
//
// and that table drives the JSON writer and the JSON reader (json_reader.hpp). A table that leaves a member
// out or lists members out of declaration order does not compile (`check_record_fields`),
// so the JSON order is the declaration order by construction.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "velbrix_core/json/json_writer.hpp"

namespace velbrix {

// One table entry: the JSON key and a pointer to the member it names. Both flags start false and
// are set only by the builder functions below.
template <class Record, class Member>
struct Field {
    // Left empty by flattened(); a flattened nested record writes no key of its own.
    std::string_view name;
    Member Record::*member;
    bool flatten = false;    // a nested record whose fields are written in place
    bool defaulted = false;  // may be omitted when read: the member keeps its default
};

// These builders are consteval, so each table is built entirely at compile time and a call with
// runtime arguments does not compile.
template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member, false, false};
}
template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> defaulted_field(std::string_view name, Member Record::*member) {
    return {name, member, false, true};
}
// Takes no name because the nested record's own fields supply the keys. The flag only has an
// effect when the member's type has a field table; otherwise write_fields writes the member as a
// plain field.
template <class Record, class Member>
[[nodiscard]] consteval Field<Record, Member> flattened(Member Record::*member) {
    return {{}, member, true, false};
}

// Keeps the entries in call order in a tuple; check_record_fields relies on that order matching
// member order.
template <class... F>
[[nodiscard]] consteval std::tuple<F...> fields(F... f) {
    return {f...};
}

// Specialised next to each record that is written or read through its fields.
template <class Record>
inline constexpr auto record_fields = nullptr;

// The primary record_fields is nullptr, so a type counts as declared only once a specialisation
// replaces it with a table. Vectors, strings and numbers stay undeclared and are written as plain
// fields.
template <class Record>
concept DeclaredRecord = !std::is_same_v<std::remove_cvref_t<decltype(record_fields<Record>)>, std::nullptr_t>;

// ---- the declaration check ------------------------------------------------------------

namespace detail {

// Converts to any member type; only used in brace checks that count members.
struct AnyValue {
    // Never called at run time. It only has to make Record{AnyValue{}, ...} well-formed for each
    // member type so that member_count can count.
    template <class T>
    constexpr operator T() const {
        return T{};
    }
};

// The number of members of an aggregate: the largest N with Record{AnyValue x N} valid.
template <class Record, class... A>
consteval std::size_t member_count() {
    // Adds one AnyValue per step until the braces stop compiling. ChartAddSummary has eight
    // members, so eight values compile and nine do not, giving a count of 8.
    if constexpr (requires { Record{A{}..., AnyValue{}}; }) return member_count<Record, A..., AnyValue>();
    else return sizeof...(A);
}

// Addresses of the members of `r`, in declaration order (records of up to 32 members).
template <std::size_t N, class Record>
constexpr std::array<const void*, N> member_addresses(Record& r) {
    // Structured bindings must name exactly as many members as the record has, so each N needs its
    // own branch. The bindings come in declaration order, which gives the reference order for the
    // check.
    if constexpr (N == 1) {
        auto& [m0] = r;
        return {&m0};
    } else if constexpr (N == 2) {
        auto& [m0, m1] = r;
        return {&m0, &m1};
    } else if constexpr (N == 3) {
        auto& [m0, m1, m2] = r;
        return {&m0, &m1, &m2};
    } else if constexpr (N == 4) {
        auto& [m0, m1, m2, m3] = r;
        return {&m0, &m1, &m2, &m3};
    } else if constexpr (N == 5) {
        auto& [m0, m1, m2, m3, m4] = r;
        return {&m0, &m1, &m2, &m3, &m4};
    } else if constexpr (N == 6) {
        auto& [m0, m1, m2, m3, m4, m5] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5};
    } else if constexpr (N == 7) {
        auto& [m0, m1, m2, m3, m4, m5, m6] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6};
    } else if constexpr (N == 8) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7};
    } else if constexpr (N == 9) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8};
    } else if constexpr (N == 10) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9};
    } else if constexpr (N == 11) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10};
    } else if constexpr (N == 12) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11};
    } else if constexpr (N == 13) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12};
    } else if constexpr (N == 14) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13};
    } else if constexpr (N == 15) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14};
    } else if constexpr (N == 16) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15};
    } else if constexpr (N == 17) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16};
    } else if constexpr (N == 18) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17};
    } else if constexpr (N == 19) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18};
    } else if constexpr (N == 20) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19};
    } else if constexpr (N == 21) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20};
    } else if constexpr (N == 22) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21};
    } else if constexpr (N == 23) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22};
    } else if constexpr (N == 24) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23};
    } else if constexpr (N == 25) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24};
    } else if constexpr (N == 26) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25};
    } else if constexpr (N == 27) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26};
    } else if constexpr (N == 28) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27};
    } else if constexpr (N == 29) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28};
    } else if constexpr (N == 30) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29};
    } else if constexpr (N == 31) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29, &m30};
    } else if constexpr (N == 32) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = r;
        return {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31};
    } else {
        // Reached only past 32 members, where the assertion stops compilation.
        static_assert(N <= 32, "extend member_addresses for records with more members");
        return {};
    }
}

}  // namespace detail

// True when the record's field table names every member once, in declaration order.
template <DeclaredRecord Record>
[[nodiscard]] consteval bool check_record_fields() {
    // The table must first have one entry per member; a flattened member counts as one entry here,
    // not as its nested fields.
    constexpr auto& table = record_fields<Record>;
    constexpr std::size_t count = detail::member_count<Record>();
    if constexpr (std::tuple_size_v<std::remove_cvref_t<decltype(table)>> != count) {
        return false;
    } else {
        // A value-initialised record is enough, since only member addresses are compared, never
        // values.
        Record record{};
        const auto addresses = detail::member_addresses<count>(record);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((static_cast<const void*>(&(record.*std::get<I>(table).member)) == addresses[I]) && ...);
        }(std::make_index_sequence<count>{});
    }
}

// ---- the writer ---------------------------------------------------------------------------

// How many members the record's object has: its fields, a flattened record's counted in place.
template <DeclaredRecord Record>
[[nodiscard]] consteval std::size_t json_member_count() {
    // Computed at compile time, so the object's size is known before any member is written.
    return std::apply(
        [](const auto&... f) {
            auto count_one = [](const auto& one) -> std::size_t {
                using Member = std::remove_cvref_t<decltype(std::declval<Record>().*one.member)>;
                // A flattened declared record contributes its own count, recursively. Every other
                // entry, including a nested record under its own key, counts as one.
                // ChartAddSummary therefore counts its seven named fields plus the members
                // PackageFacts yields.
                if constexpr (DeclaredRecord<Member>) return one.flatten ? json_member_count<Member>() : 1;
                else return 1;
            };
            return (std::size_t{0} + ... + count_one(f));
        },
        record_fields<Record>);
}

template <DeclaredRecord Record>
void write_fields(JsonWriter& w, const Record& record) {
    std::apply(
        [&](const auto&... f) {
            // Entries are written in table order, which check_record_fields ties to declaration
            // order.
            auto write_one = [&](const auto& one) {
                using Member = std::remove_cvref_t<decltype(record.*one.member)>;
                if constexpr (DeclaredRecord<Member>) {
                    // Flattened members write their fields straight into the enclosing object,
                    // with no key or braces of their own.
                    if (one.flatten) write_fields(w, record.*one.member);
                    else {
                        w.key(one.name);
                        // A nested record opens its own object, sized by its own json_member_count
                        // to match what the recursive call writes.
                        w.begin_object(json_member_count<Member>());
                        write_fields(w, record.*one.member);
                        w.end_object();
                    }
                } else {
                    // Everything without a table, such as strings, numbers, optionals and vectors,
                    // goes to JsonWriter::field under the entry's name.
                    w.field(one.name, record.*one.member);
                }
            };
            (write_one(f), ...);
        },
        record_fields<Record>);
}

template <DeclaredRecord Record>
void write_json(JsonWriter& w, const Record& record) {
    // The check runs when write_json is instantiated for this Record type, turning a mismatched
    // table into a compile error.
    static_assert(check_record_fields<Record>(), "a record's field table lists every member in declaration order");
    // The count passed here must equal the members write_fields emits, which json_member_count
    // mirrors entry for entry.
    w.begin_object(json_member_count<Record>());
    write_fields(w, record);
    w.end_object();
}

}  // namespace velbrix
